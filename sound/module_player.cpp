#include "sound/module_player.h"

#include <QtGlobal>
#include <utility>

CModulePlayer::CModulePlayer(QObject* pNotifyWnd, QString strModuleFile, Loading loading)
    : m_hNotifyWnd(pNotifyWnd), m_module(std::move(strModuleFile)) {
    if (loading == Loading::AheadOnThread) {
        m_loadThread = std::thread([this] { LoadNow(); });
    }
}

CModulePlayer::~CModulePlayer() {
    WaitForLoad();
    m_pShared = nullptr;
    // Its code lives in the module, which stays loaded while it goes.
    m_pInner.reset();
}

void CModulePlayer::WaitForLoad() {
    std::call_once(m_loadJoined, [this] {
        if (m_loadThread.joinable()) {
            m_loadThread.join();
        }
    });
}

void CModulePlayer::LoadNow() {
    if (m_bTried) {
        return;
    }
    m_bTried = true;
    if (!m_module.Load()) {
        // The user hears of it as of a sound that cannot be played; why is for whoever looks
        // at the program's output.
        qWarning("The sound module cannot be used: %s", qUtf8Printable(m_module.ErrorText()));
        return;
    }
    m_pInner.reset(m_module.Backend()->pfnMakePlayer(m_hNotifyWnd));
    m_pShared = m_pInner.get();
}

IMusicPlayer* CModulePlayer::Inner() {
    WaitForLoad();
    LoadNow();
    return m_pInner.get();
}

bool CModulePlayer::HasModulePlayer() {
    return Inner() != nullptr;
}

int CModulePlayer::Open(const QString& strPath) {
    IMusicPlayer* pInner = Inner();
    return pInner != nullptr ? pInner->Open(strPath) : 0;
}

bool CModulePlayer::Play() {
    m_bPlaying = true;
    // Only Open loads the module: with nothing opened there is nothing to play.
    WaitForLoad();
    return m_pInner && m_pInner->Play();
}

int CModulePlayer::Stop() {
    WaitForLoad();
    // Without the module's player nothing plays that would need stopping.
    const int nStopped = m_pInner ? m_pInner->Stop() : 1;
    if (nStopped != 0) {
        m_bPlaying = false;
    }
    return nStopped;
}

bool CModulePlayer::GetNextEvent(long& lEventCode) {
    // Never waits for the module: until there is a player there is nothing to report.
    IMusicPlayer* pInner = m_pShared;
    return pInner != nullptr && pInner->GetNextEvent(lEventCode);
}

std::unique_ptr<IMusicPlayer> MakeGstMusicPlayer(QObject* pNotifyWnd) {
    // The settings dialog makes its player as it opens: loading the module then spares the
    // first preview the wait.
    return std::make_unique<CModulePlayer>(pNotifyWnd, SoundModuleFile(),
                                           CModulePlayer::Loading::AheadOnThread);
}
