#include "countdown/alert_sound.h"

#include "core/countdown_engine.h"
#include "sound/sound_checker.h"

CAlertSound::CAlertSound(CCountdownEngine& engine, const MusicPlayerFactory& pfnMakePlayer,
                         SoundCheckFunction pfnCheckSound, QObject* pParent)
    : QObject(pParent), m_rEngine(engine), m_pfnCheckSound(std::move(pfnCheckSound)) {
    if (pfnMakePlayer) {
        m_pPlayer = pfnMakePlayer(this, [this] { m_rEngine.OnPlayerEvent(); });
    }
}

CAlertSound::~CAlertSound() = default;

bool CAlertSound::Open(const QString& strPath) {
    return m_pPlayer && m_pPlayer->Open(strPath);
}

void CAlertSound::Play() {
    if (m_pPlayer) {
        m_pPlayer->Play();
    }
}

void CAlertSound::Stop() {
    if (m_pPlayer) {
        m_pPlayer->Stop();
    }
}

bool CAlertSound::NextEvent(long& lEventCode) {
    return m_pPlayer && m_pPlayer->GetNextEvent(lEventCode);
}

bool CAlertSound::IsPlaying() const {
    return m_pPlayer && m_pPlayer->IsPlaying();
}

void CAlertSound::Check(const QString& strPath) {
    if (!m_pfnCheckSound) {
        return;
    }
    // Its thread is started with the first sound countdown, not with the program.
    if (!m_pSoundChecker) {
        m_pSoundChecker = std::make_unique<CSoundChecker>(
            this, m_pfnCheckSound, [this](SoundCheck result, const QString& strPath) {
                m_rEngine.OnSoundChecked(result, strPath);
            });
    }
    m_pSoundChecker->Start(strPath);
}
