#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "countdown/countdown_engine.h"

class CMusicPlayer;
class QLabel;
class QPushButton;

// The main countdown window. For now it is a plain dialog that hosts the engine: the two
// labels, the start/stop button, a simple ring, the settings files and the close questions.
class CTimerDlg : public QDialog, public CCountdownEngine {
    Q_OBJECT

  public:
    explicit CTimerDlg(IMessageBox& messageBox, QWidget* pParent = nullptr);
    ~CTimerDlg() override;

    // Checks the sound folder and reads the settings files; false when the window cannot be
    // used, after a message.
    bool OnInitDialog();
    int DoModal();
    // The exit code the window asked the program to end with, 0 when none.
    int QuitCode() const { return m_nQuitCode; }

    int LoadSettingsFiles();
    void InitSettings(bool bDefaults);
    void ReadSettings();
    void WriteSettings() override;
    void WriteSoundNameFile();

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

  private:
    QLabel* Label(int nLabelId) const;
    // Shows message 15 or 16 for a file that may not be used; false when there is none to show.
    bool ReportFileAccessError(int nAccess);
    int AskToClose();

    QString m_strRepAlertKey;
    QString m_strSoundPathKey;
    QString m_strLastTimerKey;
    QString m_strAlertNameKey;
    QString m_strAlertTypeKey;
    const char* const m_pszSettingsFile = "./timer.ini";
    const char* const m_pszSoundNameFile = "./en2cn.ini";

    QLabel* m_stcName = nullptr;
    QLabel* m_stcTime = nullptr;
    QPushButton* m_btnStart = nullptr;
    std::unique_ptr<CMusicPlayer> m_pPlayer;
    float m_fRingAngle = 360.0f;
    int m_nQuitCode = 0;
    std::map<int, int> m_mapTimerIds;  // timer handle -> timer id
};
