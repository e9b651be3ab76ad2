#include "countdown/alert_sound.h"

#include "core/countdown_engine.h"
#include "sound/sound_checker.h"

CAlertSound::CAlertSound(CCountdownEngine& engine, const MusicPlayerFactory& pfnMakePlayer,
                         SoundCheckSteps soundCheck)
    : m_rEngine(engine), m_soundCheck(std::move(soundCheck)) {
    if (pfnMakePlayer) {
        m_pPlayer = pfnMakePlayer(this, [this] { m_rEngine.OnPlayerEvent(); });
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
    if (m_pPlayer) {
        m_pPlayer->Play();
    }
}

void CAlertSound::StopSound() {
    if (m_pPlayer) {
        m_pPlayer->Stop();
    }
}

bool CAlertSound::NextPlayerEvent(long& lEventCode) {
    return m_pPlayer && m_pPlayer->GetNextEvent(lEventCode);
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
