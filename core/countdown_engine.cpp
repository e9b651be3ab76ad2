#include "core/countdown_engine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "core/player_events.h"
#include "core/sound_library.h"
#include "core/spoken_length.h"
#include "core/time_text.h"
#include "platform/boot_clock.h"
#include "text/text_ids.h"
#include "text/texts.h"

namespace {
const QString kZeroTime = QStringLiteral("00:00:00");
// How far the end may move before its shown time is made again: less than the second it is
// shown to, more than a late tick.
constexpr qint64 kEndSlackMs = 500;
}  // namespace

CCountdownEngine::CCountdownEngine(ICountdownView& view, IAlertSoundView& sound,
                                   const IBootClock& clock,
                                   const RepeatingTimerFactory& pfnMakeTimer)
    : m_rView(view),
      m_rSound(sound),
      m_rClock(clock),
      m_pCountdownTimer(pfnMakeTimer(TIMER_COUNTDOWN, [this] { CountdownTick(); })),
      m_pFlashTimer(pfnMakeTimer(TIMER_FLASH, [this] { FlashTick(); })) {}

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
    StartCountdownOf(m_settings.m_strLastTimer);
}

void CCountdownEngine::StartCountdownOf(const QString& strDuration) {
    // The user is back for a new countdown: the notice of the last one has done its work.
    WithdrawAlertNotice();
    m_nRemainMs = static_cast<std::uint32_t>(DurationSeconds(strDuration) * 1000);
    m_nTotalMs = m_nRemainMs;
    m_nTickShown = 0;

    m_rView.SetLabelText(Label::Name, m_settings.m_strAlertName);
    m_rView.SetLabelText(Label::Time, strDuration);
    m_rView.ShowRunningLook();

    // Read before the timer starts, so that no tick can come before its second on this clock.
    m_nStartMs = m_rClock.NowMs();
    if (!SetCountdownTimer(kCountdownIntervalMs)) {
        return;
    }
    m_bRunning = true;
    ShowEndTime();
    m_rView.Announce(
        LoadText(TextId::AnnounceStarted)
            .arg(m_settings.m_strAlertName, SpokenLength(static_cast<int>(m_nTotalMs / 1000))));
    m_fDegPerMs = static_cast<float>(360.0 / static_cast<double>(m_nRemainMs));
    m_rView.DrawRing(360.0f);
    m_rView.DrawRing(AngleForRemaining());

    // A sound that will not be heard is told now, while the user can still do something about
    // it, not when the time is up.
    m_bSoundFailed = false;
    m_bSoundBroken = false;
    m_bSoundPrepared = false;
    m_warnedAtStart = Unheard::None;
    m_bFailureReported = false;
    if (!IsNotifyAlert()) {
        m_rSound.CheckSound(ResolveSoundPath(m_settings.m_strSoundPath));
    }
    // A one-second countdown is in its last second from the start.
    PrepareIfLastSecond();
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
            AlertBySoundFailed(
                Unheard::Output, strPath,
                result == SoundCheck::Muted ? TextId::MsgSoundMuted : TextId::MsgNoSoundOutput);
        }
        return;
    }
    // The check asked for at the start only warns, once a run: the user may still mend it.
    if (result == SoundCheck::Playable || m_warnedAtStart != Unheard::None) {
        return;
    }
    m_warnedAtStart = UnheardFor(result);
    switch (result) {
        case SoundCheck::FileUnplayable:
            m_rView.ShowSoundWarning(TextId::MsgSoundUnplayable, strPath);
            break;
        case SoundCheck::NoOutput:
            m_rView.ShowSoundWarning(TextId::MsgNoSoundOutput, strPath);
            break;
        default:
            m_rView.ShowSoundWarning(TextId::MsgSoundMuted, strPath);
            break;
    }
}

void CCountdownEngine::EnterIdle() {
    UseCountableDuration();
    m_nRemainMs = 0;
    m_bRunning = false;
    if (std::exchange(m_bPaused, false)) {
        m_rView.ShowPaused(false);
    }
    ShowEndTime();
    m_rView.DrawRing(360.0f);
    m_rView.SetLabelText(Label::Name, m_settings.m_strAlertName);
    m_rView.SetLabelText(Label::Time, m_settings.m_strLastTimer);
    m_rView.ShowIdleLook();
}

void CCountdownEngine::CountdownTick() {
    // A tick is for a countdown that counts; nothing else may alert.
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
    m_nRemainMs = static_cast<std::uint32_t>(ShownRemainMs());
    if (m_nRemainMs == 0) {
        m_rView.DrawRing(0.0f);
        KillCountdownTimer();
        ShowEndTime();
        m_rView.SetLabelText(Label::Time, kZeroTime);
        emit AlertBegan();
        // Taken once an alert: a repeated sound starts the alert's sound again, not the alert.
        m_dtAlertBegan = WallTimeIn(0);
        m_nUnheardTextId = 0;
        m_strUnheardFile.clear();
        // The popup says it for itself as it comes up; where it cannot be placed, or for a sound
        // alert, nothing else would.
        if (!IsNotifyAlert() || !m_rView.CanPlacePopup()) {
            m_rView.Announce(LoadText(TextId::AnnounceTimeUp).arg(m_settings.m_strAlertName));
        }
        StartAlert();
        // The window may be covered, minimized or on another desktop, and a desktop may refuse
        // to raise it: its own notice is seen wherever the user is. Where the popup cannot be
        // placed, the notice takes its place.
        if (IsAlerting() && !m_bNoticeUp &&
            (m_bInactive || (HasAlertPopup() && !m_rView.CanPlacePopup()))) {
            PostAlertNotice();
        }
        // Whether the output takes the sound anywhere is asked again now: the user may have
        // unmuted it since the start, or muted it.
        if (IsAlerting() && !IsNotifyAlert()) {
            m_rSound.CheckSound(m_strSoundPlayed);
        }
        return;
    }
    int nHour = 0, nMinute = 0, nSecond = 0;
    SplitMilliseconds(m_nRemainMs, nHour, nMinute, nSecond);
    const QString strTime = FormatTimeText(nHour, nMinute, nSecond);
    m_rView.DrawRing(AngleForRemaining());
    m_rView.SetLabelText(Label::Time, strTime);
    KeepTicksInStep(nLateMs);
    ShowEndTime();
    PrepareIfLastSecond();
}

void CCountdownEngine::PrepareIfLastSecond() {
    // The next tick alerts.
    if (m_nRemainMs <= kCountdownIntervalMs && IsCounting()) {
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
    m_rSound.PrepareSound(ResolveSoundPath(m_settings.m_strSoundPath));
}

void CCountdownEngine::DropPreparedSound() {
    if (std::exchange(m_bSoundPrepared, false)) {
        m_rSound.StopSound();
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
    if (nIntervalMs != m_nCountdownIntervalMs) {
        // The timer set again replaces the one that ran.
        SetCountdownTimer(nIntervalMs);
    }
}

void CCountdownEngine::FlashTick() {
    for (Label label : {Label::Name, Label::Time}) {
        m_rView.SetLabelVisible(label, !m_rView.IsLabelVisible(label));
    }
}

void CCountdownEngine::StopFlashing() {
    m_rView.SetLabelVisible(Label::Name, true);
    m_rView.SetLabelVisible(Label::Time, true);
    m_pFlashTimer->Stop();
}

void CCountdownEngine::StartAlert() {
    // Labels that cannot blink still alert with the sound or the popup.
    m_pFlashTimer->Start(kFlashIntervalMs);
    if (IsNotifyAlert()) {
        BeginSlideIn();
        return;
    }
    // Any alert type but the notification alerts by sound, so that a hand-edited value
    // still gives an alert that can end.
    emit AlertSoundStarted();
    // A stored path goes stale when the program's folder is moved or copied; the same sound is
    // most likely still in our sound folder.
    m_strSoundPlayed = ResolveSoundPath(m_settings.m_strSoundPath);
    m_bSoundPrepared = false;
    const bool bOpened = m_rSound.OpenSound(m_strSoundPlayed);
    m_rSound.PlaySound();
    if (!bOpened) {
        m_bSoundBroken = true;
        AlertBySoundFailed(Unheard::File, m_strSoundPlayed, TextId::MsgAlertSoundFailed);
    }
}

void CCountdownEngine::AlertBySoundFailed(Unheard why, const QString& strFile, unsigned nTextId) {
    m_nUnheardTextId = nTextId;
    m_strUnheardFile = strFile;
    // The popup is what the user is sure to see; it stays up, repetitions and all, until the
    // alert is stopped.
    if (!m_bSoundFailed) {
        m_bSoundFailed = true;
        BeginSlideIn();
    }
    if (m_bNoticeUp || !m_rView.CanPlacePopup()) {
        PostAlertNotice();
    }
    // What the start's check has told already needs no second message.
    if (!m_bFailureReported && m_warnedAtStart != why) {
        m_bFailureReported = true;
        m_rView.ShowSoundWarning(TextId::MsgAlertSoundFailed, strFile);
    }
}

void CCountdownEngine::PostAlertNotice() {
    m_bNoticeUp = true;
    m_bEndedNoticeUp = false;
    m_rView.PostAlertNotice(m_nUnheardTextId, m_strUnheardFile, true);
}

void CCountdownEngine::WithdrawAlertNotice() {
    if (std::exchange(m_bNoticeUp, false) | std::exchange(m_bEndedNoticeUp, false)) {
        m_rView.WithdrawAlertNotice();
    }
}

void CCountdownEngine::StopAlert() {
    WithdrawAlertNotice();
    StopFlashing();
    if (IsNotifyAlert()) {
        m_rView.BeginSlideOut();
        return;
    }
    m_rSound.StopSound();
    if (std::exchange(m_bSoundFailed, false)) {
        m_rView.BeginSlideOut();
    }
}

void CCountdownEngine::KillCountdownTimer() {
    m_pCountdownTimer->Stop();
}

std::int64_t CCountdownEngine::ShownRemainMs() const {
    return std::max<std::int64_t>(0, m_nTotalMs - m_nTickShown * kCountdownIntervalMs);
}

std::int64_t CCountdownEngine::AlertInMs() const {
    return m_nStartMs + m_nTotalMs - m_rClock.NowMs();
}

void CCountdownEngine::SetWallClock(std::function<QDateTime()> fnNow) {
    m_fnWallMs = [fnNow = std::move(fnNow)] { return fnNow().toMSecsSinceEpoch(); };
}

QDateTime CCountdownEngine::WallTimeIn(std::int64_t nFromNowMs) const {
    return QDateTime::fromMSecsSinceEpoch(m_fnWallMs() + nFromNowMs);
}

void CCountdownEngine::ShowEndTime() {
    if (!IsCounting()) {
        m_nEndShownMs = kNoEndShown;
        m_rView.SetLabelTip(Label::Time, QString());
        return;
    }
    // The alert comes the countdown's length after its start, on the boot clock; the wall clock
    // tells the user when that is. That moves only when the wall clock is set or jumps, not by
    // a tick's few milliseconds of lateness, which would only make the shown second flicker.
    const qint64 nEndMs = m_fnWallMs() + AlertInMs();
    if (m_nEndShownMs != kNoEndShown && std::abs(nEndMs - m_nEndShownMs) < kEndSlackMs) {
        return;
    }
    m_nEndShownMs = nEndMs;
    m_rView.SetLabelTip(
        Label::Time,
        LoadText(TextId::EndsAt).arg(TimeOfDayText(QDateTime::fromMSecsSinceEpoch(nEndMs).time())));
}

QString CCountdownEngine::SpokenRemain() const {
    return SpokenLength(static_cast<int>(ShownRemainMs() / 1000));
}

void CCountdownEngine::TellStatus() {
    const QString& strName = m_settings.m_strAlertName;
    if (!m_bRunning) {
        m_rView.Announce(
            LoadText(TextId::AnnounceSetFor)
                .arg(strName, SpokenLength(DurationSeconds(m_settings.m_strLastTimer))));
    } else if (IsAlerting()) {
        m_rView.Announce(LoadText(TextId::AnnounceTimeUp).arg(strName));
    } else {
        m_rView.Announce(LoadText(m_bPaused ? TextId::AnnouncePausedLeft : TextId::AnnounceTimeLeft)
                             .arg(strName, SpokenRemain()));
    }
}

CountdownStatus CCountdownEngine::Status() const {
    CountdownStatus status;
    if (!m_bRunning) {
        return status;
    }
    status.strName = m_settings.m_strAlertName;
    if (IsAlerting()) {
        status.state = CountdownStatus::State::Alerting;
        return status;
    }
    status.state = m_bPaused ? CountdownStatus::State::Paused : CountdownStatus::State::Running;
    status.nRemainSeconds = static_cast<int>(ShownRemainMs() / 1000);
    if (!m_bPaused) {
        status.endTime = WallTimeIn(AlertInMs());
    }
    return status;
}

void CCountdownEngine::BeginSlideIn() {
    // One slide-in an alert: a second reason for the popup finds it on its way.
    if (!std::exchange(m_bSlidingIn, true)) {
        m_rView.BeginSlideIn();
    }
}

bool CCountdownEngine::SetCountdownTimer(int nIntervalMs) {
    if (!m_pCountdownTimer->Start(nIntervalMs)) {
        m_rView.ShowError(TextId::MsgStartCountdownFailed);
        // Nothing counts, so the window must not keep looking as if something did.
        EnterIdle();
        return false;
    }
    m_nCountdownIntervalMs = nIntervalMs;
    return true;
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
    } else if (!m_bPaused) {
        StopAlert();
    }
    EnterIdle();
}

void CCountdownEngine::Pause() {
    if (!IsCounting()) {
        return;
    }
    m_nPausedAtMs = m_rClock.NowMs();
    KillCountdownTimer();
    // A sound got ready for an alert that is not coming now would hold the output's stream.
    DropPreparedSound();
    m_bPaused = true;
    m_rView.ShowPaused(true);
    ShowEndTime();
    m_rView.Announce(LoadText(TextId::AnnouncePaused).arg(SpokenRemain()));
}

void CCountdownEngine::Snooze() {
    if (!IsAlerting()) {
        return;
    }
    StopAlert();
    m_bRunning = false;
    // The same countdown again, for a while: the duration the user set stays the stored one.
    const int nSeconds = std::clamp(m_nSnoozeSeconds, 1, 24 * 3600 - 1);
    StartCountdownOf(SecondsText(nSeconds));
}

void CCountdownEngine::OnPauseResume() {
    m_bPaused ? Resume() : Pause();
}

void CCountdownEngine::Resume() {
    if (!m_bRunning || !m_bPaused) {
        return;
    }
    // The schedule moves on by the time it stood still: the next second falls where it would
    // have fallen had the pause not been.
    const std::int64_t nNowMs = m_rClock.NowMs();
    m_nStartMs += nNowMs - m_nPausedAtMs;
    m_bPaused = false;
    m_rView.ShowPaused(false);
    const std::int64_t nNextMs = m_nStartMs + (m_nTickShown + 1) * kCountdownIntervalMs;
    const int nIntervalMs =
        static_cast<int>(std::clamp<std::int64_t>(nNextMs - nNowMs, 1, kCountdownIntervalMs));
    if (!SetCountdownTimer(nIntervalMs)) {
        return;
    }
    ShowEndTime();
    m_rView.Announce(LoadText(TextId::AnnounceResumed).arg(SpokenRemain()));
    PrepareIfLastSecond();
}

void CCountdownEngine::ApplyNewCountdown(const QString& strName, int nHour, int nMinute,
                                         int nSecond) {
    if (m_bRunning) {
        return;
    }
    m_settings.m_strAlertName = strName;
    m_settings.m_strLastTimer = FormatTimeText(nHour, nMinute, nSecond);
    // Whichever way it came, a countdown applied is one the entry dialog offers again.
    m_settings.m_recent.Add(strName, m_settings.m_strLastTimer);
    StartCountdown();
}

void CCountdownEngine::OnPlayerEvent() {
    long lEventCode = 0;
    while (m_rSound.NextPlayerEvent(lEventCode)) {
        // A report that arrives after the alert was stopped belongs to no alert.
        if (!IsAlerting() || IsNotifyAlert()) {
            continue;
        }
        if (lEventCode == EC_ERRORABORT) {
            // Played again, a broken sound would only fail again; the alert goes on blinking
            // under the popup until the user stops it.
            m_bSoundBroken = true;
            AlertBySoundFailed(Unheard::File, m_strSoundPlayed, TextId::MsgAlertSoundFailed);
            continue;
        }
        if (lEventCode == EC_STARVATION) {
            // Told as a sound that failed, but the sound is left to go on should its output come
            // back: its end is an end as ever, and a repeated sound plays again.
            AlertBySoundFailed(Unheard::Stalled, m_strSoundPlayed, TextId::MsgAlertSoundFailed);
            continue;
        }
        if ((lEventCode != EC_COMPLETE && lEventCode != EC_USERABORT) || m_bSoundBroken) {
            continue;
        }
        if (m_settings.m_nRepAlert == 1) {
            // Into an output that may be unmuted any moment, the sound goes on.
            m_rSound.StopSound();
            StartAlert();
        } else if (!m_bSoundFailed) {
            // Rung once, the sound may be over before the user is back: the notice stays, to
            // say which countdown it was and when, with nothing left to stop.
            const bool bNotice = std::exchange(m_bNoticeUp, false);
            OnStartStop();
            if (bNotice) {
                m_bEndedNoticeUp = true;
                m_rView.PostAlertNotice(0, QString(), false);
            }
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

void CCountdownEngine::OnNotifySnoozeClicked() {
    // As for the other click: one that comes after its alert ended, or once the alert has no
    // popup, snoozes nothing.
    if (IsAlerting() && HasAlertPopup()) {
        Snooze();
    }
}

void CCountdownEngine::OnNoticeStop() {
    // A notice acted on after its alert ended stops nothing, and starts nothing either.
    if (IsAlerting() && m_bNoticeUp) {
        OnStartStop();
    }
}

void CCountdownEngine::OnNoticeSnooze() {
    if (IsAlerting() && m_bNoticeUp) {
        Snooze();
    }
}

void CCountdownEngine::OnNotifyShown() {
    m_bSlidingIn = false;
}

float CCountdownEngine::PaintAngle() const {
    if (m_nRemainMs == 0 && !IsCounting() && !m_bPaused && !m_rSound.IsSoundPlaying()) {
        return 360.0f;
    }
    return AngleForRemaining();
}

void CCountdownEngine::StopForClose() {
    if (m_rSound.IsSoundPlaying()) {
        StopAlert();
    } else if (IsCounting()) {
        KillCountdownTimer();
        DropPreparedSound();
    }
    m_bSlidingIn = false;
    // A notice would outlive the program, and its actions would reach nothing.
    WithdrawAlertNotice();
}
