#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

class CAreaButton;

// The 240 x 120 picture window that slides up at the bottom-right corner of the screen for a
// notification alert. A click on its bottom-right corner is the same as the start/stop button;
// the snooze link beside it puts the alert off for a while.
class CNotifyDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 120;

    // A window of its own, with no owner.
    CNotifyDlg();

    static bool IsInClickArea(const QPoint& ptClient) {
        return ptClient.x() > 170 && ptClient.y() > 90;
    }
    // The snooze link with a margin that makes it easy to hit, left of the click area and
    // never on it; it follows the text of the current language.
    QRect SnoozeArea() const;

    QString m_strName;
    // When the time was up, as the popup tells it; nothing is told while it is empty.
    QString m_strTimeUp;

  signals:
    void Clicked();
    void SnoozeClicked();

  protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

  private:
    // Where the link's text is drawn.
    QRect SnoozeTextRect() const;
    void SetSnoozeHovered(bool bHovered);

    // The picture's two buttons, for screen readers; the popup's own clicks stay its own.
    CAreaButton* m_pSnoozeButton = nullptr;
    CAreaButton* m_pDismissButton = nullptr;
    bool m_bSnoozeHovered = false;
    bool m_bMarked = false;  // as a notification, to the window system
};
