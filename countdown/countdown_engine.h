#pragma once

#include <QRect>
#include <QString>
#include <cstdint>

#include "countdown/timer_settings.h"
#include "sound/sound_check.h"

class CSlideWorker;
class IBootClock;
class IMessageBox;

// Timers the engine runs, by id, with their intervals.
constexpr int TIMER_COUNTDOWN = 1;
constexpr int TIMER_FLASH = 2;
constexpr int TIMER_SOUND_WATCH = 3;
constexpr int kCountdownIntervalMs = 1000;
constexpr int kFlashIntervalMs = 600;
constexpr int kSoundWatchIntervalMs = 60;
// A tick this much after its second has been put off by a suspend or a stall rather than by the
// usual scheduling delay.
constexpr int kTickOutOfStepMs = 100;

// The countdown itself: what is set, what is left, whether it runs and how it alerts. It is
// plain logic driven by events, and it reaches the window, ring, player and popup only through
// the output operations below, which the main window implements.
class CCountdownEngine {
  public:
    // The two texts the engine shows: the countdown's name and its time.
    enum class Label { Name, Time };

    // The clock must outlive the engine.
    CCountdownEngine(IMessageBox& messageBox, const IBootClock& clock);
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
    // What a check of the alert sound found for strPath: the one asked for at the countdown's
    // start, or the one asked for at its alert.
    void OnSoundChecked(SoundCheck result, const QString& strPath);
    void StopForClose();
    // Kept by the window's activation handler; an inactive window is brought forward for a
    // sound alert and minimized for a notification.
    void SetInactive(bool bInactive) { m_bInactive = bInactive; }
    // The popup's slide-in notes where the window stood, so that it goes back there afterwards.
    void SaveWindowRect(const QRect& rcWindow) { m_rcSaved = rcWindow; }

    // Settings, kept in memory and written to the settings file on a confirmed close.
    const CTimerSettings& Settings() const { return m_settings; }
    void SetSettings(const CTimerSettings& settings) { m_settings = settings; }

    // Run-time state, for the window's looks and for tests.
    float PaintAngle() const;
    std::uint32_t RemainMs() const { return m_nRemainMs; }
    float DegPerMs() const { return m_fDegPerMs; }
    bool IsRunning() const { return m_bRunning; }
    bool IsInactive() const { return m_bInactive; }
    int CountdownTimer() const { return m_nCountdownTimer; }
    int FlashTimer() const { return m_nFlashTimer; }
    int SoundWatchTimer() const { return m_nSoundWatchTimer; }
    const CSlideWorker* SlideInThread() const { return m_pSlideInThread; }
    const QRect& SavedRect() const { return m_rcSaved; }

  protected:
    void StartCountdown();
    void EnterIdle();
    void StartAlert();
    void StopAlert();
    void KillCountdownTimer();
    int StopFlashing();
    void PrepareAlertSound();
    void DropPreparedSound();

    // Outputs.
    virtual void SetLabelText(Label label, const QString& strText) = 0;
    virtual void SetLabelVisible(Label label, bool bVisible) = 0;
    virtual bool IsLabelVisible(Label label) const = 0;
    virtual void DrawRing(float fAngle) = 0;
    // The countdown has run out: whatever stands between the user and the alert gives way.
    virtual void MakeWayForAlert() = 0;
    virtual void ShowIdleLook() = 0;
    virtual void ShowRunningLook() = 0;
    // A timer set again under the same id replaces the earlier one. Returns the handle, 0 on
    // failure.
    virtual int SetWindowTimer(int nIDEvent, int nElapseMs) = 0;
    virtual bool KillWindowTimer(int nHandle) = 0;
    // False when the file was refused at once; a player that opens later reports a refusal as
    // EC_ERRORABORT.
    virtual bool OpenSound(const QString& strPath) = 0;
    // The alert will want this sound in about a second: opened now, it starts the moment the
    // alert plays it. Whatever goes wrong shows when it is opened for the alert; a sound got
    // ready for a countdown that is stopped instead is let go with StopSound.
    virtual void PrepareSound(const QString& strPath) = 0;
    virtual void PlaySound() = 0;
    virtual void StopSound() = 0;
    virtual bool NextPlayerEvent(long& lEventCode) = 0;
    virtual bool IsSoundPlaying() const = 0;
    virtual CSlideWorker* BeginSlideIn() = 0;
    virtual void BeginSlideOut() = 0;
    virtual bool IsWindowMinimized() const = 0;
    virtual void ShowWindowNormal() = 0;
    virtual void BringToForeground() = 0;
    // Puts the window back at that place with its usual size, out of the topmost band.
    virtual void PlaceWindow(int nLeft, int nTop) = 0;
    virtual void WriteSettings() = 0;
    // Checks, without making the engine wait, that the sound will be heard; the answer comes
    // through OnSoundChecked. A check asked for anew drops the answer of one still running.
    virtual void CheckSound(const QString& strPath) = 0;
    // Tells the user that the alert will not be heard (%1 of the text strFile), without holding
    // up the alert.
    virtual void ShowSoundWarning(unsigned nTextId, const QString& strFile) = 0;
    // An error message under the error caption. A window whose message boxes let it be used
    // while they are open shows it once the engine's step is done, so that no click can run
    // the engine half-way through one.
    virtual void ShowError(unsigned nMessageId);

    IMessageBox& MessageBox() const { return m_rMessageBox; }

  private:
    bool IsCounting() const { return m_bRunning && m_nCountdownTimer != 0; }
    bool IsAlerting() const { return m_bRunning && m_nCountdownTimer == 0; }
    bool IsNotifyAlert() const { return m_settings.m_nAlertType == AlertNotify; }
    // The popup is up: for a notification alert, or for a sound alert that cannot be heard.
    bool HasAlertPopup() const { return IsNotifyAlert() || m_bSoundFailed; }
    float AngleForRemaining() const;
    void UseCountableDuration();
    void CountdownTick();
    void FlashTick();
    void SoundWatchTick();
    void KeepTicksInStep(std::int64_t nLateMs);
    // Why an alert sound is not heard: the file will not play, or the output takes it nowhere.
    enum class Unheard { None, File, Output };
    static Unheard UnheardFor(SoundCheck result);
    void AlertBySoundFailed(Unheard why, const QString& strFile);
    void KillTimerOrReport(int& nHandle, unsigned nMessageId);

    CTimerSettings m_settings;

    std::uint32_t m_nRemainMs = 0;
    // The countdown's length and when it started, on the boot clock, and the last tick of its
    // one-a-second schedule that was shown.
    std::int64_t m_nTotalMs = 0;
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nTickShown = 0;
    float m_fDegPerMs = 360.0f;
    bool m_bRunning = false;
    bool m_bInactive = false;
    int m_nCountdownTimer = 0;
    int m_nFlashTimer = 0;
    int m_nSoundWatchTimer = 0;
    int m_nCountdownIntervalMs = kCountdownIntervalMs;  // what the countdown timer was set to

    // The alert sound of this run: the file played, whether it could not be heard so that the
    // popup alerts as well, whether the file itself failed so that its end means nothing, and
    // what the user has been told about it already. The check at the start only warns: what
    // happens at the alert is decided there.
    QString m_strSoundPlayed;
    bool m_bSoundFailed = false;
    bool m_bSoundBroken = false;
    bool m_bSoundPrepared = false;  // got ready for the alert, which has not come yet
    Unheard m_nWarnedAtStart = Unheard::None;
    bool m_bFailureReported = false;
    CSlideWorker* m_pSlideInThread = nullptr;  // owned by the window; null when none runs
    QRect m_rcSaved;

    IMessageBox& m_rMessageBox;
    const IBootClock& m_rClock;
};
