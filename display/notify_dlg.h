#pragma once

#include <QDialog>
#include <QString>

// The 240 x 120 picture window that slides up at the bottom-right corner of the screen for a
// notification alert. A click on its bottom-right corner is the same as the start/stop button.
class CNotifyDlg : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 120;

    // A window of its own, owned by pOwner.
    explicit CNotifyDlg(QWidget* pOwner);

    static bool IsInClickArea(const QPoint& ptClient) {
        return ptClient.x() > 170 && ptClient.y() > 90;
    }

    QString m_strName;

  signals:
    void Clicked();

  protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
};
