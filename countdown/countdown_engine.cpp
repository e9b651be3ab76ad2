#include "countdown/countdown_engine.h"

#include <algorithm>
#include <utility>

#include "platform/boot_clock.h"
#include "platform/message_box.h"
#include "sound/music_player.h"
#include "ui/message.h"
#include "ui/text_ids.h"

namespace {
const QString kZeroTime = QStringLiteral("00:00:00");
}  // namespace

CCountdownEngine::CCountdownEngine(IMessageBox& messageBox, const IBootClock& clock)
    : m_rMessageBox(messageBox), m_rClock(clock) {}

CCountdownEngine::~CCountdownEngine() = default;

void CCountdownEngine::ReportError(unsigned nMessageId) const {
    ShowMessage(m_rMessageBox, nMessageId, TextId::CaptionError, MB_ICONINFORMATION);
}

float CCountdownEngine::AngleForRemaining() const {
    return static_cast<float>(static_cast<double>(m_fDegPerMs) * m_nRemainMs);
}

void CCountdownEngine::UseCountableDuration() {
    // A hand-edited duration of zero or past 23:59:59 would give an endless ring angle or a
    // text that cannot be shown; count the default instead.
    if (!IsValidDurationText(m_settings.m_strLastTimer)) {
        m_settings.m_strLastTimer = kDefaultDurationText;
    }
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
        ReportError(TextId::MsgStartCountdownFailed);
        // Nothing counts, so the window must not keep looking as if something did.
        EnterIdle();
        return;
    }
    m_bRunning = 1;
    m_fDegPerMs = static_cast<float>(360.0 / static_cast<double>(m_nRemainMs));
    DrawRing(360.0f);
    DrawRing(AngleForRemaining());
}

void CCountdownEngine::EnterIdle() {
    UseCountableDuration();
    m_nRemainMs = 0;
    m_bRunning = 0;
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
    m_nRemainMs = static_cast<std::uint32_t>(
        std::max(std::int64_t{0}, m_nTotalMs - (m_nTickShown - 1) * kCountdownIntervalMs));
    if (m_nRemainMs == 0) {
        DrawRing(0.0f);
        KillCountdownTimer();
        SetLabelText(Label::Time, kZeroTime);
        MakeWayForAlert();
        StartAlert();
        return;
    }
    int nHour = 0, nMinute = 0, nSecond = 0;
    SplitMilliseconds(m_nRemainMs, nHour, nMinute, nSecond);
    const QString strTime = FormatTimeText(nHour, nMinute, nSecond);
    DrawRing(AngleForRemaining());
    SetLabelText(Label::Time, strTime);
    m_nRemainMs -= 1000;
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
        ReportError(TextId::MsgStopFlashFailed);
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
    if (m_bInactive != 0) {
        BringToForeground();
    }
    OpenSound(m_settings.m_strSoundPath);
    PlaySound();
    m_nSoundWatchTimer = SetWindowTimer(TIMER_SOUND_WATCH, kSoundWatchIntervalMs);
    if (m_nSoundWatchTimer == 0) {
        ReportError(TextId::MsgStartWatchFailed);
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
}

void CCountdownEngine::KillCountdownTimer() {
    KillTimerOrReport(m_nCountdownTimer, TextId::MsgStopCountdownFailed);
}

void CCountdownEngine::KillTimerOrReport(int& nHandle, unsigned nMessageId) {
    // The handle is cleared before the message: its box runs a nested event loop in which a
    // timer that would not die keeps ticking.
    const int nKilled = std::exchange(nHandle, 0);
    if (nKilled != 0 && !KillWindowTimer(nKilled)) {
        ReportError(nMessageId);
    }
}

void CCountdownEngine::OnStartStop() {
    if (m_bRunning == 0) {
        StartCountdown();
        return;
    }
    // Counting goes on until the final tick has killed its timer, so a press in the last
    // second is still a stop while counting.
    if (IsCounting()) {
        KillCountdownTimer();
    } else {
        StopAlert();
    }
    EnterIdle();
}

void CCountdownEngine::ApplyNewCountdown(const QString& strName, int nHour, int nMinute,
                                         int nSecond) {
    if (m_bRunning != 0) {
        return;
    }
    m_settings.m_strAlertName = strName;
    m_settings.m_strLastTimer = FormatTimeText(nHour, nMinute, nSecond);
    StartCountdown();
}

void CCountdownEngine::OnPlayerEvent() {
    long lEventCode = 0;
    while (NextPlayerEvent(lEventCode)) {
        if (lEventCode != EC_COMPLETE && lEventCode != EC_USERABORT) {
            continue;
        }
        // A report that arrives after the alert was stopped belongs to no alert.
        if (!IsAlerting() || IsNotifyAlert()) {
            continue;
        }
        if (m_settings.m_nRepAlert == 1) {
            StopSound();
            StartAlert();
        } else {
            OnStartStop();
        }
    }
}

void CCountdownEngine::OnNotifyClicked() {
    // A click that reaches us after the alert ended must not start a new countdown.
    if (IsAlerting() && IsNotifyAlert()) {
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
    }
    m_pSlideInThread = nullptr;
    WriteSettings();
}
