#include "sound/module_player.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>
#include <mutex>
#include <thread>
#include <utility>

#include "sound/sound_module.h"

// What the loading thread shares with the player. The first load in the process maps GStreamer
// and all it pulls in, which is no work for the owner's thread.
struct CModulePlayer::SLoad {
    explicit SLoad(QString strFile) : module(std::move(strFile)) {}

    CSoundModule module;
    std::mutex mutex;
    bool bAlive = true;  // the player is there; cleared on the owner's thread as it goes
};

CModulePlayer::CModulePlayer(QObject* pContext, std::function<void()> fnEventQueued,
                             QString strModuleFile, Loading loading)
    : m_pContext(pContext),
      m_fnEventQueued(std::move(fnEventQueued)),
      m_pLoad(std::make_shared<SLoad>(std::move(strModuleFile))) {
    if (loading == Loading::Ahead) {
        StartLoading();
    }
}

CModulePlayer::~CModulePlayer() {
    std::lock_guard lock(m_pLoad->mutex);
    m_pLoad->bAlive = false;
}

void CModulePlayer::StartLoading() {
    m_state = State::Loading;
    std::thread([pLoad = m_pLoad, pContext = m_pContext, this] {
        const bool bLoaded = pLoad->module.Load();
        std::lock_guard lock(pLoad->mutex);
        // Told only while the player, and so its owner's context, is there; on the owner's
        // thread, where the player can go only between calls, the check is made once more.
        if (pLoad->bAlive && pContext != nullptr) {
            QMetaObject::invokeMethod(
                pContext,
                [pLoad, this, bLoaded] {
                    if (pLoad->bAlive) {
                        OnLoaded(bLoaded);
                    }
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void CModulePlayer::OnLoaded(bool bLoaded) {
    if (bLoaded) {
        m_pInner.reset(m_pLoad->module.Backend()->pfnMakePlayer(m_pContext, m_fnEventQueued));
    } else {
        // The user hears of it as of a sound that cannot be played; why is for whoever looks
        // at the program's output.
        qWarning("The sound module cannot be used: %s",
                 qUtf8Printable(m_pLoad->module.ErrorText()));
    }
    m_state = m_pInner ? State::Ready : State::Unusable;
    for (const SCall& call : std::exchange(m_arrPending, {})) {
        Make(call);
    }
}

void CModulePlayer::Make(const SCall& call) {
    switch (call.call) {
        case Call::Open:
            m_bRefusalReported = !(m_pInner && m_pInner->Open(call.strPath));
            if (m_bRefusalReported) {
                Report(EC_ERRORABORT);
            }
            break;
        case Call::Play:
            // A refused file has been reported already; its owner needs to hear of it once.
            if (!(m_pInner && m_pInner->Play()) && !std::exchange(m_bRefusalReported, true)) {
                Report(EC_ERRORABORT);
            }
            break;
        case Call::Stop:
            if (m_pInner) {
                m_pInner->Stop();
            }
            break;
    }
}

void CModulePlayer::Report(long lEventCode) {
    m_arrEvents.push_back(lEventCode);
    if (m_pContext == nullptr || !m_fnEventQueued) {
        return;
    }
    QMetaObject::invokeMethod(
        m_pContext,
        [pLoad = m_pLoad, fnEventQueued = m_fnEventQueued] {
            if (pLoad->bAlive) {
                fnEventQueued();
            }
        },
        Qt::QueuedConnection);
}

bool CModulePlayer::Open(const QString& strPath) {
    switch (m_state) {
        case State::Ready:
            return m_pInner->Open(strPath);
        case State::Unusable:
            return false;
        case State::NotStarted:
            StartLoading();
            break;
        case State::Loading:
            break;
    }
    m_arrPending.push_back(SCall{Call::Open, strPath});
    return true;
}

bool CModulePlayer::Play() {
    m_bPlaying = true;
    switch (m_state) {
        case State::Ready:
            return m_pInner->Play();
        case State::Unusable:
            return false;
        case State::NotStarted:
            // Only Open loads the module: with nothing opened there is nothing to play.
            Make(SCall{Call::Play, {}});
            return true;
        case State::Loading:
            break;
    }
    m_arrPending.push_back(SCall{Call::Play, {}});
    return true;
}

bool CModulePlayer::Stop() {
    m_bPlaying = false;
    if (m_state == State::Ready) {
        return m_pInner->Stop();
    }
    if (m_state == State::Loading) {
        m_arrPending.push_back(SCall{Call::Stop, {}});
    }
    return true;
}

bool CModulePlayer::GetNextEvent(long& lEventCode) {
    if (!m_arrEvents.empty()) {
        lEventCode = m_arrEvents.front();
        m_arrEvents.pop_front();
        return true;
    }
    return m_pInner && m_pInner->GetNextEvent(lEventCode);
}

std::unique_ptr<IMusicPlayer> MakeAlertPlayer(QObject* pContext,
                                              std::function<void()> fnEventQueued) {
    // Made with the window, but the module is loaded only by the first sound the window wants.
    return std::make_unique<CModulePlayer>(pContext, std::move(fnEventQueued), SoundModuleFile(),
                                           CModulePlayer::Loading::AtFirstOpen);
}

std::unique_ptr<IMusicPlayer> MakeGstMusicPlayer(QObject* pContext,
                                                 std::function<void()> fnEventQueued) {
    // The settings dialog makes its player as it opens: loading the module then spares the
    // first preview the wait.
    return std::make_unique<CModulePlayer>(pContext, std::move(fnEventQueued), SoundModuleFile(),
                                           CModulePlayer::Loading::Ahead);
}
