#pragma once

#include <QDialog>
#include <map>

#include "countdown/countdown_engine.h"

class QLabel;
class QPushButton;

// The main countdown window. For now it is a plain dialog that hosts the engine: the two
// labels, the start/stop button, a simple ring and the close questions.
class CTimerDlg : public QDialog, public CCountdownEngine {
    Q_OBJECT

  public:
    explicit CTimerDlg(IMessageBox& messageBox, QWidget* pParent = nullptr);
    ~CTimerDlg() override;

    int DoModal();

  protected:
    bool event(QEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

    // Engine outputs.
    void SetLabelText(int nLabelId, const QString& strText) override;
    void SetLabelVisible(int nLabelId, bool bVisible) override;
    bool IsLabelVisible(int nLabelId) const override;
    void DrawRing(float fAngle) override;
    void ShowIdleLook() override;
    void ShowRunningLook() override;
    int SetWindowTimer(int nIDEvent, int nElapseMs) override;
    bool KillWindowTimer(int nHandle) override;
    void OpenSound(const QString& strPath) override;
    void PlaySound() override;
    void StopSound() override;
    bool NextPlayerEvent(long& lEventCode) override;
    bool IsSoundPlaying() const override;
    std::thread* BeginSlideIn() override;
    void BeginSlideOut() override;
    bool IsWindowMinimized() const override;
    void ShowWindowNormal() override;
    void BringToForeground() override;
    void PlaceWindow(int nLeft, int nTop, int nWidth, int nHeight) override;
    void WriteSettings() override;

  private:
    QLabel* Label(int nLabelId) const;
    int AskToClose();

    QLabel* m_stcName = nullptr;
    QLabel* m_stcTime = nullptr;
    QPushButton* m_btnStart = nullptr;
    float m_fRingAngle = 360.0f;
    std::map<int, int> m_mapTimerIds;  // timer handle -> timer id
};
