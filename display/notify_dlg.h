#pragma once

#include <QDialog>
#include <QString>

// The 240 x 120 picture window that slides up at the bottom-right corner of the screen for a
// notification alert. A click on its bottom-right corner posts WM_NOTIFY_CLICKED to the owner.
class CNotifyDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 120;

    // The owner receives the clicks; a widget owner also owns the popup's window.
    explicit CNotifyDlg(QObject* pNotifyOwner);

    static bool IsInClickArea(const QPoint& ptClient) {
        return ptClient.x() > 170 && ptClient.y() > 90;
    }

    QString m_strName;

  protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

  private:
    QObject* m_pNotifyOwner;
};
