#include "countdown/countdown_engine.h"

#include <algorithm>
#include <utility>

#include "platform/boot_clock.h"
#include "platform/message_box.h"
#include "sound/music_player.h"
#include "sound/sound_library.h"
#include "ui/message.h"
#include "ui/text_ids.h"

namespace {
const QString kZeroTime = QStringLiteral("00:00:00");
}  // namespace

CCountdownEngine::CCountdownEngine(IMessageBox& messageBox, const IBootClock& clock)
    : m_rMessageBox(messageBox), m_rClock(clock) {}

CCountdownEngine::~CCountdownEngine() = default;

void CCountdownEngine::ShowError(unsigned nMessageId) {
    ShowMessage(m_rMessageBox, nMessageId, TextId::CaptionError, MB_ICONINFORMATION);
}

float CCountdownEngine::AngleForRemaining() const {
    return static_cast<float>(static_cast<double>(m_fDegPerMs) * m_nRemainMs);
}

void CCountdownEngine::UseCountableDuration() {
    // A hand-edited duration counts as written, once in the form the labels and the time
    // parser take; one of zero or past 23:59:59 would give an endless ring angle or a text that
    // cannot be shown, so the default is counted instead.
    m_settings.m_strLastTimer = CountableDurationText(m_settings.m_strLastTimer);
}

void CCountdownEngine::StartCountdown() {
    UseCountableDuration();
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(m_settings.m_strLastTimer, nHour, nMinute, nSecond);
    m_nRemainMs = static_cast<std::uint32_t>(((nHour * 60 + nMinute) * 60 + nSecond) * 1000);
    m_nTotalMs = m_nRemainMs;
    m_nTickShown = 0;

    SetLabelText(Label::Name, m_settings.m_strAlertName);
    SetLabelText(Label::Time, m_settings.m_strLastTimer);
    ShowRunningLook();

    // Read before the timer starts, so that no tick can come before its second on this clock.
    m_nStartMs = m_rClock.NowMs();
    m_nCountdownTimer = SetWindowTimer(TIMER_COUNTDOWN, kCountdownIntervalMs);
    if (m_nCountdownTimer == 0) {
        ShowError(TextId::MsgStartCountdownFailed);
        // Nothing counts, so the window must not keep looking as if something did.
        EnterIdle();
        return;
    }
    m_nCountdownIntervalMs = kCountdownIntervalMs;
    m_bRunning = true;
    m_fDegPerMs = static_cast<float>(360.0 / static_cast<double>(m_nRemainMs));
    DrawRing(360.0f);
    DrawRing(AngleForRemaining());

    // A sound that will not be heard is told now, while the user can still do something about
    // it, not when the time is up.
    m_bSoundFailed = false;
    m_bSoundBroken = false;
    m_bSoundPrepared = false;
    m_nWarnedAtStart = Unheard::None;
    m_bFailureReported = false;
    if (!IsNotifyAlert()) {
        CheckSound(ResolveSoundPath(m_settings.m_strSoundPath));
    }
}

CCountdownEngine::Unheard CCountdownEngine::UnheardFor(SoundCheck result) {
    switch (result) {
        case SoundCheck::Playable:
            return Unheard::None;
        case SoundCheck::FileUnplayable:
            return Unheard::File;
        default:
            return Unheard::Output;
    }
}

void CCountdownEngine::OnSoundChecked(SoundCheck result, const QString& strPath) {
    // An answer that comes after its countdown has ended belongs to no run.
    if (!m_bRunning || IsNotifyAlert()) {
        return;
    }
    if (IsAlerting()) {
        // The check asked for at the alert: the start's has been dropped by then. What the
        // user did about a warning since, the output tells now. A file that will not play is
        // the player's to say, as it tries the file itself.
        if (UnheardFor(result) == Unheard::Output) {
            AlertBySoundFailed(Unheard::Output, strPath);
        }
        return;
    }
    // The check asked for at the start only warns, once a run: the user may still mend it.
    if (result == SoundCheck::Playable || m_nWarnedAtStart != Unheard::None) {
        return;
    }
    m_nWarnedAtStart = UnheardFor(result);
    switch (result) {
        case SoundCheck::FileUnplayable:
            ShowSoundWarning(TextId::MsgSoundUnplayable, strPath);
            break;
        case SoundCheck::NoOutput:
            ShowSoundWarning(TextId::MsgNoSoundOutput, strPath);
            break;
        default:
            ShowSoundWarning(TextId::MsgSoundMuted, strPath);
            break;
    }
}

void CCountdownEngine::EnterIdle() {
    UseCountableDuration();
    m_nRemainMs = 0;
    m_bRunning = false;
    DrawRing(360.0f);
    SetLabelText(Label::Name, m_settings.m_strAlertName);
    SetLabelText(Label::Time, m_settings.m_strLastTimer);
    ShowIdleLook();
}

void CCountdownEngine::OnTimer(int nIDEvent) {
    switch (nIDEvent) {
        case TIMER_COUNTDOWN:
            CountdownTick();
            break;
        case TIMER_FLASH:
            FlashTick();
            break;
        case TIMER_SOUND_WATCH:
            SoundWatchTick();
            break;
        default:
            break;
    }
}

void CCountdownEngine::CountdownTick() {
    // A tick that outlived its countdown (its timer could not be killed) must not alert.
    if (!IsCounting()) {
        return;
    }
    // Qt drops the ticks it could not deliver while the program stalled or the machine slept,
    // so which second is due comes from the boot clock, not from the ticks seen. Ticks come a
    // little late, never early, so rounding down keeps the usual schedule; a second already
    // shown is never taken back, whatever the clock says.
    const std::int64_t nElapsedMs = m_rClock.NowMs() - m_nStartMs;
    m_nTickShown = std::max({m_nTickShown, std::int64_t{1}, nElapsedMs / kCountdownIntervalMs});
    const std::int64_t nLateMs = nElapsedMs - m_nTickShown * kCountdownIntervalMs;
    m_nRemainMs = static_cast<std::uint32_t>(
        std::max(std::int64_t{0}, m_nTotalMs - (m_nTickShown - 1) * kCountdownIntervalMs));
    if (m_nRemainMs == 0) {
        DrawRing(0.0f);
        KillCountdownTimer();
        SetLabelText(Label::Time, kZeroTime);
        MakeWayForAlert();
        StartAlert();
        // Whether the output takes the sound anywhere is asked again now: the user may have
        // unmuted it since the start, or muted it.
        if (IsAlerting() && !IsNotifyAlert()) {
            CheckSound(m_strSoundPlayed);
        }
        return;
    }
    int nHour = 0, nMinute = 0, nSecond = 0;
    SplitMilliseconds(m_nRemainMs, nHour, nMinute, nSecond);
    const QString strTime = FormatTimeText(nHour, nMinute, nSecond);
    DrawRing(AngleForRemaining());
    SetLabelText(Label::Time, strTime);
    m_nRemainMs -= 1000;
    KeepTicksInStep(nLateMs);
    // The next tick alerts.
    if (m_nRemainMs == 0 && IsCounting()) {
        PrepareAlertSound();
    }
}

void CCountdownEngine::PrepareAlertSound() {
    // Opening a sound takes some tens of milliseconds, most of it before the sound server has
    // its stream: done at the alert, the sound would come that late. A second ahead leaves
    // room for a loaded machine, and the stream waits, silent, only that long.
    if (IsNotifyAlert() || m_bSoundPrepared) {
        return;
    }
    m_bSoundPrepared = true;
    PrepareSound(ResolveSoundPath(m_settings.m_strSoundPath));
}

void CCountdownEngine::DropPreparedSound() {
    if (std::exchange(m_bSoundPrepared, false)) {
        StopSound();
    }
}

void CCountdownEngine::KeepTicksInStep(std::int64_t nLateMs) {
    // Qt's timer runs on waking time and, once a whole interval behind, starts its beat afresh,
    // so after a suspend or a long stall every later tick would come at that odd place in the
    // second: the display would lag by it and the alert come that late. One shorter interval
    // puts the beat back on the deadline's seconds; the next tick restores the usual one.
    const int nIntervalMs = nLateMs >= kTickOutOfStepMs && nLateMs < kCountdownIntervalMs
                                ? kCountdownIntervalMs - static_cast<int>(nLateMs)
                                : kCountdownIntervalMs;
    if (nIntervalMs == m_nCountdownIntervalMs) {
        return;
    }
    m_nCountdownIntervalMs = nIntervalMs;
    m_nCountdownTimer = SetWindowTimer(TIMER_COUNTDOWN, nIntervalMs);
    if (m_nCountdownTimer == 0) {
        // The timer set again replaces the one that ran; without one nothing would alert.
        ShowError(TextId::MsgStartCountdownFailed);
        EnterIdle();
    }
}

void CCountdownEngine::FlashTick() {
    for (Label label : {Label::Name, Label::Time}) {
        SetLabelVisible(label, !IsLabelVisible(label));
    }
}

void CCountdownEngine::SoundWatchTick() {
    if (IsSoundPlaying()) {
        return;
    }
    StopFlashing();
    KillTimerOrReport(m_nSoundWatchTimer, TextId::MsgStopWatchFailed);
}

int CCountdownEngine::StopFlashing() {
    SetLabelVisible(Label::Name, true);
    SetLabelVisible(Label::Time, true);
    if (m_nFlashTimer != 0 && !KillWindowTimer(m_nFlashTimer)) {
        ShowError(TextId::MsgStopFlashFailed);
        return 0;
    }
    m_nFlashTimer = 0;
    return 1;
}

void CCountdownEngine::StartAlert() {
    m_nFlashTimer = SetWindowTimer(TIMER_FLASH, kFlashIntervalMs);
    if (IsNotifyAlert()) {
        if (m_pSlideInThread == nullptr) {
            m_pSlideInThread = BeginSlideIn();
        }
        return;
    }
    // Any alert type but the notification alerts by sound, so that a hand-edited value
    // still gives an alert that can end.
    if (IsWindowMinimized()) {
        ShowWindowNormal();
    }
    if (m_bInactive) {
        BringToForeground();
    }
    // A stored path goes stale when the program's folder is moved or copied; the same sound is
    // most likely still in our sound folder.
    m_strSoundPlayed = ResolveSoundPath(m_settings.m_strSoundPath);
    m_bSoundPrepared = false;
    const bool bOpened = OpenSound(m_strSoundPlayed);
    PlaySound();
    if (!bOpened) {
        m_bSoundBroken = true;
        AlertBySoundFailed(Unheard::File, m_strSoundPlayed);
    }
    m_nSoundWatchTimer = SetWindowTimer(TIMER_SOUND_WATCH, kSoundWatchIntervalMs);
    if (m_nSoundWatchTimer == 0) {
        ShowError(TextId::MsgStartWatchFailed);
    }
}

void CCountdownEngine::AlertBySoundFailed(Unheard why, const QString& strFile) {
    // The popup is what the user is sure to see; it stays up, repetitions and all, until the
    // alert is stopped.
    if (!m_bSoundFailed) {
        m_bSoundFailed = true;
        if (m_pSlideInThread == nullptr) {
            m_pSlideInThread = BeginSlideIn();
        }
    }
    // What the start's check has told already needs no second message.
    if (!m_bFailureReported && m_nWarnedAtStart != why) {
        m_bFailureReported = true;
        ShowSoundWarning(TextId::MsgAlertSoundFailed, strFile);
    }
}

void CCountdownEngine::StopAlert() {
    StopFlashing();
    if (IsNotifyAlert()) {
        BeginSlideOut();
        return;
    }
    StopSound();
    KillTimerOrReport(m_nSoundWatchTimer, TextId::MsgStopWatchFailed);
    if (std::exchange(m_bSoundFailed, false)) {
        BeginSlideOut();
    }
}

void CCountdownEngine::KillCountdownTimer() {
    KillTimerOrReport(m_nCountdownTimer, TextId::MsgStopCountdownFailed);
}

void CCountdownEngine::KillTimerOrReport(int& nHandle, unsigned nMessageId) {
    // The handle is cleared before the message: its box runs a nested event loop in which a
    // timer that would not die keeps ticking.
    const int nKilled = std::exchange(nHandle, 0);
    if (nKilled != 0 && !KillWindowTimer(nKilled)) {
        ShowError(nMessageId);
    }
}

void CCountdownEngine::OnStartStop() {
    if (!m_bRunning) {
        StartCountdown();
        return;
    }
    // Counting goes on until the final tick has killed its timer, so a press in the last
    // second is still a stop while counting.
    if (IsCounting()) {
        KillCountdownTimer();
        DropPreparedSound();
    } else {
        StopAlert();
    }
    EnterIdle();
}

void CCountdownEngine::ApplyNewCountdown(const QString& strName, int nHour, int nMinute,
                                         int nSecond) {
    if (m_bRunning) {
        return;
    }
    m_settings.m_strAlertName = strName;
    m_settings.m_strLastTimer = FormatTimeText(nHour, nMinute, nSecond);
    StartCountdown();
}

void CCountdownEngine::OnPlayerEvent() {
    long lEventCode = 0;
    while (NextPlayerEvent(lEventCode)) {
        // A report that arrives after the alert was stopped belongs to no alert.
        if (!IsAlerting() || IsNotifyAlert()) {
            continue;
        }
        if (lEventCode == EC_ERRORABORT) {
            // Played again, a broken sound would only fail again; the alert goes on blinking
            // under the popup until the user stops it.
            m_bSoundBroken = true;
            AlertBySoundFailed(Unheard::File, m_strSoundPlayed);
            continue;
        }
        if ((lEventCode != EC_COMPLETE && lEventCode != EC_USERABORT) || m_bSoundBroken) {
            continue;
        }
        if (m_settings.m_nRepAlert == 1) {
            // Into an output that may be unmuted any moment, the sound goes on.
            StopSound();
            StartAlert();
        } else if (!m_bSoundFailed) {
            OnStartStop();
        }
        // A sound that ended unheard has alerted nobody: the popup stays until it is clicked.
    }
}

void CCountdownEngine::OnNotifyClicked() {
    // A click that reaches us after the alert ended must not start a new countdown.
    if (IsAlerting() && HasAlertPopup()) {
        OnStartStop();
    }
}

void CCountdownEngine::OnNotifyShown() {
    m_pSlideInThread = nullptr;
}

void CCountdownEngine::OnNotifyHidden() {
    PlaceWindow(m_rcSaved.left(), m_rcSaved.top());
}

float CCountdownEngine::PaintAngle() const {
    if (m_nRemainMs == 0 && !IsCounting() && !IsSoundPlaying()) {
        return 360.0f;
    }
    return AngleForRemaining();
}

void CCountdownEngine::StopForClose() {
    if (IsSoundPlaying()) {
        StopAlert();
    } else if (IsCounting()) {
        KillCountdownTimer();
        DropPreparedSound();
    }
    m_pSlideInThread = nullptr;
    WriteSettings();
}
