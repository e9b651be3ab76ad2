#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

#include "countdown/time_text.h"

class CSlideWorker;
class IMessageBox;

enum AlertType : int {
    AlertSound = 1,
    AlertNotify = 2,
};

// Window timer ids of the main window.
constexpr int TIMER_COUNTDOWN = 1;
constexpr int TIMER_FLASH = 2;
constexpr int TIMER_SOUND_WATCH = 3;
constexpr int kCountdownIntervalMs = 1000;
constexpr int kFlashIntervalMs = 600;
constexpr int kSoundWatchIntervalMs = 60;

// Control ids of the two labels the engine writes.
constexpr int IDC_TIME_LABEL = 1006;
constexpr int IDC_NAME_LABEL = 1020;

// Player event codes the engine reacts to; every other code is dropped.
constexpr long EC_COMPLETE = 1;
constexpr long EC_USERABORT = 2;
constexpr long EC_ERRORABORT = 3;

constexpr int kMainWindowWidth = 390;
constexpr int kMainWindowHeight = 410;

// The countdown itself: what is set, what is left, whether it runs and how it alerts. It is
// plain logic driven by events, and it reaches the window, ring, player and popup only through
// the output operations below, which the main window implements.
class CCountdownEngine {
  public:
    explicit CCountdownEngine(IMessageBox& messageBox);
    virtual ~CCountdownEngine();
    CCountdownEngine(const CCountdownEngine&) = delete;
    CCountdownEngine& operator=(const CCountdownEngine&) = delete;

    // Inputs.
    void OnStartStop();
    void ApplyNewCountdown(const QString& strName, int nHour, int nMinute, int nSecond);
    void OnTimer(int nIDEvent);
    void OnPlayerEvent();
    void OnNotifyShown();
    void OnNotifyHidden();
    void OnNotifyClicked();
    float PaintAngle() const;
    void StopForClose();

    // Settings, kept in memory and written to the settings file on a confirmed close.
    QString m_strAlertName;
    QString m_strLastTimer = kDefaultDurationText;
    QString m_strSoundPath;
    int m_nRepAlert = 0;
    int m_nAlertType = AlertSound;

    // Run-time state.
    std::uint32_t m_nRemainMs = 0;
    float m_fDegPerMs = 360.0f;
    int m_bRunning = 0;
    int m_bInactive = 0;
    int m_nCountdownTimer = 0;
    int m_nFlashTimer = 0;
    int m_nSoundWatchTimer = 0;
    CSlideWorker* m_pSlideInThread = nullptr;  // owned by the window; null when none runs
    QRect m_rcSaved;

  protected:
    void StartCountdown();
    void EnterIdle();
    void StartAlert();
    void StopAlert();
    void KillCountdownTimer();
    int StopFlashing();

    // Outputs.
    virtual void SetLabelText(int nLabelId, const QString& strText) = 0;
    virtual void SetLabelVisible(int nLabelId, bool bVisible) = 0;
    virtual bool IsLabelVisible(int nLabelId) const = 0;
    virtual void DrawRing(float fAngle) = 0;
    virtual void ShowIdleLook() = 0;
    virtual void ShowRunningLook() = 0;
    // A timer set again under the same id replaces the earlier one. Returns the handle, 0 on
    // failure.
    virtual int SetWindowTimer(int nIDEvent, int nElapseMs) = 0;
    virtual bool KillWindowTimer(int nHandle) = 0;
    virtual void OpenSound(const QString& strPath) = 0;
    virtual void PlaySound() = 0;
    virtual void StopSound() = 0;
    virtual bool NextPlayerEvent(long& lEventCode) = 0;
    virtual bool IsSoundPlaying() const = 0;
    virtual CSlideWorker* BeginSlideIn() = 0;
    virtual void BeginSlideOut() = 0;
    virtual bool IsWindowMinimized() const = 0;
    virtual void ShowWindowNormal() = 0;
    virtual void BringToForeground() = 0;
    // Places the window out of the topmost band.
    virtual void PlaceWindow(int nLeft, int nTop, int nWidth, int nHeight) = 0;
    virtual void WriteSettings() = 0;

    IMessageBox& MessageBox() const { return m_rMessageBox; }

  private:
    bool IsCounting() const { return m_bRunning != 0 && m_nCountdownTimer != 0; }
    bool IsAlerting() const { return m_bRunning != 0 && m_nCountdownTimer == 0; }
    bool IsNotifyAlert() const { return m_nAlertType == AlertNotify; }
    float AngleForRemaining() const;
    void UseCountableDuration();
    void CountdownTick();
    void FlashTick();
    void SoundWatchTick();
    void KillTimerOrReport(int& nHandle, unsigned nMessageId);
    void ReportError(unsigned nMessageId) const;

    IMessageBox& m_rMessageBox;
};
