#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "core/alert_sound_view.h"
#include "core/countdown_status.h"
#include "core/countdown_view.h"
#include "core/sound_check_result.h"
#include "core/timer_settings.h"
#include "platform/repeating_timer.h"

class IBootClock;

// The engine's timers, by the ids it makes them with, and their intervals.
constexpr int TIMER_COUNTDOWN = 1;
constexpr int TIMER_FLASH = 2;
constexpr int kCountdownIntervalMs = 1000;
constexpr int kFlashIntervalMs = 600;
// A tick this much after its second has been put off by a suspend or a stall rather than by the
// usual scheduling delay.
constexpr int kTickOutOfStepMs = 100;

// The countdown itself: what is set, what is left, whether it runs and how it alerts. It is
// plain logic driven by events; it reaches the window, ring and popup only through its view,
// the player only through its sound, and shows no message itself. What the window does about
// an alert is the window's: the engine says that it happens.
class CCountdownEngine final : public QObject {
    Q_OBJECT

  public:
    using Label = ICountdownView::Label;

    // The view, the sound and the clock must outlive the engine. Its two timers, the
    // countdown's second and the labels' blink, are made by pfnMakeTimer.
    CCountdownEngine(ICountdownView& view, IAlertSoundView& sound, const IBootClock& clock,
                     const RepeatingTimerFactory& pfnMakeTimer);

    // Inputs.
    void OnStartStop();
    void ApplyNewCountdown(const QString& strName, int nHour, int nMinute, int nSecond);
    void OnPlayerEvent();
    void OnNotifyShown();
    void OnNotifyClicked();
    // The popup's snooze link: a snooze, for the alert the popup is up for.
    void OnNotifySnoozeClicked();
    // The desktop notice's own stop and snooze: for the alert it was posted for, or nothing.
    void OnNoticeStop();
    void OnNoticeSnooze();
    // What a check of the alert sound found for strPath: the one asked for at the countdown's
    // start, or the one asked for at its alert.
    void OnSoundChecked(SoundCheck result, const QString& strPath);
    // The window closes: what counts, plays or is noticed stops; the window saves the settings.
    void StopForClose();
    // A running countdown stands still, and goes on with exactly the time it had left; the
    // alert cannot come meanwhile, however long the pause or a suspend within it. Either does
    // nothing in any other state.
    void Pause();
    void Resume();
    // The pause command: Resume while paused, else Pause.
    void OnPauseResume();
    // Tells a screen reader the countdown's name and where it stands: its time left, or the
    // length set when idle.
    void TellStatus();
    // During an alert: ends it and counts the same countdown down again, for the snooze time.
    void Snooze();
    // Five minutes unless a test says otherwise.
    void SetSnoozeSeconds(int nSeconds) { m_nSnoozeSeconds = nSeconds; }
    // Shows the settings' countdown, not running, as the window opens with it.
    void EnterIdle();
    // The wall clock the end of a countdown is told by; the system's unless a test says.
    void SetWallClock(std::function<QDateTime()> fnNow);
    // Kept by the window's activation handler: an alert in a window the user is not in is told
    // by the desktop's notice as well.
    void SetInactive(bool bInactive) { m_bInactive = bInactive; }

    // Settings, kept in memory and written to the settings file on a confirmed close.
    const CTimerSettings& Settings() const { return m_settings; }
    void SetSettings(const CTimerSettings& settings) { m_settings = settings; }

    // Run-time state, for the window's looks and for tests.
    float PaintAngle() const;
    std::uint32_t RemainMs() const { return m_nRemainMs; }
    float DegPerMs() const { return m_fDegPerMs; }
    bool IsRunning() const { return m_bRunning; }
    bool IsInactive() const { return m_bInactive; }
    bool IsCountdownTimerOn() const { return m_pCountdownTimer->IsActive(); }
    bool IsPaused() const { return m_bPaused; }
    bool IsFlashTimerOn() const { return m_pFlashTimer->IsActive(); }
    // A slide-in has been asked for and has not reported yet.
    bool IsSlidingIn() const { return m_bSlidingIn; }
    // Where the countdown stands, with the time its window shows.
    CountdownStatus Status() const;
    // When the latest alert began, on the wall clock; null before the first.
    const QDateTime& AlertBeganAt() const { return m_dtAlertBegan; }

  signals:
    // The time is up: whatever stands between the user and the alert gives way.
    void AlertBegan();
    // The alert's sound starts, and starts again at each repetition: the window comes back to be
    // seen and stopped.
    void AlertSoundStarted();

  private:
    void StartCountdown();
    void StartCountdownOf(const QString& strDuration);
    void StartAlert();
    void StopAlert();
    void KillCountdownTimer();
    void StopFlashing();
    void PrepareAlertSound();
    // Gets the sound ready once the time left is the last second's, which the next tick ends.
    void PrepareIfLastSecond();
    void DropPreparedSound();
    bool IsCounting() const { return m_bRunning && IsCountdownTimerOn(); }
    bool IsAlerting() const { return m_bRunning && !IsCountdownTimerOn() && !m_bPaused; }
    bool IsNotifyAlert() const { return m_settings.m_nAlertType == AlertNotify; }
    // The popup is up: for a notification alert, or for a sound alert that cannot be heard.
    bool HasAlertPopup() const { return IsNotifyAlert() || m_bSoundFailed; }
    float AngleForRemaining() const;
    void UseCountableDuration();
    void CountdownTick();
    void FlashTick();
    void KeepTicksInStep(std::int64_t nLateMs);
    // Why an alert sound is not heard: the file will not play, the output takes it nowhere, or
    // the sound stood still on its way, which no check can tell ahead.
    enum class Unheard { None, File, Output, Stalled };
    static Unheard UnheardFor(SoundCheck result);
    // nTextId tells the user why, with strFile for its %1.
    void AlertBySoundFailed(Unheard why, const QString& strFile, unsigned nTextId);
    void BeginSlideIn();
    // The desktop's notice of the alert, posted or brought up to date with why it is unheard.
    void PostAlertNotice();
    void WithdrawAlertNotice();
    // The time the label shows, in the words a screen reader says.
    QString SpokenRemain() const;
    // The time label's tip: when the countdown ends while it counts, else nothing.
    void ShowEndTime();
    // Sets the countdown's timer; false, after the message and back to idle, when it cannot.
    bool SetCountdownTimer(int nIntervalMs);
    // The time the label shows at the tick last shown: the whole length at the start, a second
    // less at each tick, none at the alert's.
    std::int64_t ShownRemainMs() const;
    // How long until the alert of a countdown that counts, on the boot clock.
    std::int64_t AlertInMs() const;
    // The local time on the wall clock nFromNowMs from now.
    QDateTime WallTimeIn(std::int64_t nFromNowMs) const;

    ICountdownView& m_rView;
    IAlertSoundView& m_rSound;
    const IBootClock& m_rClock;
    // The wall clock, as milliseconds since the epoch: reading it needs no time zone, whose
    // rules a local time reads again each time one is made. Made local only to be shown.
    std::function<qint64()> m_fnWallMs = &QDateTime::currentMSecsSinceEpoch;
    // Where on the wall clock the end shown in the time's tip lies; none while nothing counts.
    static constexpr qint64 kNoEndShown = std::numeric_limits<qint64>::min();
    qint64 m_nEndShownMs = kNoEndShown;
    CTimerSettings m_settings;

    std::uint32_t m_nRemainMs = 0;
    // The countdown's length and when it started, on the boot clock, and the last tick of its
    // one-a-second schedule that was shown.
    std::int64_t m_nTotalMs = 0;
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nTickShown = 0;
    float m_fDegPerMs = 360.0f;
    bool m_bRunning = false;
    bool m_bPaused = false;
    int m_nSnoozeSeconds = 5 * 60;
    std::int64_t m_nPausedAtMs = 0;  // on the boot clock
    bool m_bInactive = false;
    std::unique_ptr<IRepeatingTimer> m_pCountdownTimer;
    std::unique_ptr<IRepeatingTimer> m_pFlashTimer;
    int m_nCountdownIntervalMs = kCountdownIntervalMs;  // what the countdown timer was set to

    // The alert sound of this run: the file played, whether it could not be heard so that the
    // popup alerts as well, whether the file itself failed so that its end means nothing, and
    // what the user has been told about it already. The check at the start only warns: what
    // happens at the alert is decided there.
    QString m_strSoundPlayed;
    bool m_bSoundFailed = false;
    bool m_bSoundBroken = false;
    bool m_bSoundPrepared = false;  // got ready for the alert, which has not come yet
    Unheard m_warnedAtStart = Unheard::None;
    bool m_bFailureReported = false;
    bool m_bSlidingIn = false;
    // The desktop's notice of this alert is up, and what it says of the unheard sound; one of
    // an alert that ended by itself may be up after it.
    bool m_bNoticeUp = false;
    bool m_bEndedNoticeUp = false;
    unsigned m_nUnheardTextId = 0;
    QString m_strUnheardFile;
    QDateTime m_dtAlertBegan;
};
