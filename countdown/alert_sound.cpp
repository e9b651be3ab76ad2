#include "countdown/alert_sound.h"

#include "core/countdown_engine.h"
#include "core/player_events.h"
#include "sound/sound_checker.h"

CAlertSound::CAlertSound(CCountdownEngine& engine, const MusicPlayerFactory& pfnMakePlayer,
                         SoundCheckSteps soundCheck, const RepeatingTimerFactory& pfnMakeTimer)
    : m_rEngine(engine), m_soundCheck(std::move(soundCheck)) {
    if (pfnMakePlayer) {
        m_pPlayer = pfnMakePlayer(this, [this] { m_rEngine.OnPlayerEvent(); });
    }
    if (pfnMakeTimer) {
        m_pWatch = pfnMakeTimer(TIMER_SOUND_WATCH, [this] { OnWatchTick(); });
    }
}

CAlertSound::~CAlertSound() = default;

bool CAlertSound::OpenSound(const QString& strPath) {
    return m_pPlayer && m_pPlayer->Open(strPath);
}

void CAlertSound::PrepareSound(const QString& strPath) {
    // Opening it again at the alert finds it ready, or, should it have been refused, refuses
    // it once more, when the engine listens.
    OpenSound(strPath);
}

void CAlertSound::PlaySound() {
    // A sound refused at once has been told already, and has nothing to move on.
    if (!m_pPlayer || !m_pPlayer->Play()) {
        return;
    }
    // A sound that never begins stands as still as one that stops on its way. A watch that
    // cannot run leaves the sound unwatched, as it was before there was one.
    m_nStillLooks = 0;
    m_bMovedOn = false;
    m_bStillTold = false;
    if (m_pWatch) {
        m_pWatch->Start(kSoundWatchIntervalMs);
    }
}

void CAlertSound::StopSound() {
    StopWatching();
    if (m_pPlayer) {
        m_pPlayer->Stop();
    }
}

void CAlertSound::StopWatching() {
    if (m_pWatch && m_pWatch->IsActive()) {
        m_pWatch->Stop();
    }
    m_arrEvents.clear();
}

bool CAlertSound::NextPlayerEvent(long& lEventCode) {
    if (!m_arrEvents.empty()) {
        lEventCode = m_arrEvents.front();
        m_arrEvents.pop_front();
        return true;
    }
    while (m_pPlayer && m_pPlayer->GetNextEvent(lEventCode)) {
        // Progress is the watch's alone: the engine has nothing to do with a sound that plays.
        if (lEventCode == EC_PROGRESS) {
            m_bMovedOn = true;
            continue;
        }
        if (lEventCode == EC_COMPLETE || lEventCode == EC_USERABORT ||
            lEventCode == EC_ERRORABORT) {
            // A sound that has ended or failed has nothing left to move on; a repetition is
            // played, and watched, afresh.
            StopWatching();
        }
        return true;
    }
    return false;
}

void CAlertSound::OnWatchTick() {
    if (std::exchange(m_bMovedOn, false)) {
        // Moving again after it stood still: the next time it stands still is told anew.
        m_nStillLooks = 0;
        m_bStillTold = false;
        return;
    }
    if (++m_nStillLooks < kSoundStillLooks || m_bStillTold) {
        return;
    }
    // The player is left to go on: should the output come back, so does the sound.
    m_bStillTold = true;
    m_arrEvents.push_back(EC_STARVATION);
    m_rEngine.OnPlayerEvent();
}

bool CAlertSound::IsSoundPlaying() const {
    return m_pPlayer && m_pPlayer->IsPlaying();
}

void CAlertSound::CheckSound(const QString& strPath) {
    if (!m_soundCheck.fnPreroll) {
        return;
    }
    if (!m_pSoundChecker) {
        m_pSoundChecker = std::make_unique<CSoundChecker>(
            this, m_soundCheck, [this](SoundCheck result, const QString& strPath) {
                m_rEngine.OnSoundChecked(result, strPath);
            });
    }
    m_pSoundChecker->Start(strPath);
}
