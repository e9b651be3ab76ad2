#include "sound/module_player.h"

#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>
#include <utility>

#include "sound/sound_module.h"

CModulePlayer::CModulePlayer(QObject* pContext, std::function<void()> fnEventQueued,
                             QString strModuleFile, Loading loading)
    : m_pContext(pContext),
      m_fnEventQueued(std::move(fnEventQueued)),
      m_pModule(std::make_shared<CSoundModule>(std::move(strModuleFile))),
      m_pReports(std::make_unique<QObject>()) {
    if (loading == Loading::Ahead) {
        StartLoading();
    }
}

// The watcher goes first, and with it the load's outcome, still to come or queued.
CModulePlayer::~CModulePlayer() = default;

void CModulePlayer::StartLoading() {
    m_state = State::Loading;
    m_pLoadWatcher = std::make_unique<QFutureWatcher<bool>>();
    QObject::connect(m_pLoadWatcher.get(), &QFutureWatcherBase::finished, m_pLoadWatcher.get(),
                     [this] { OnLoaded(m_pLoadWatcher->result()); });
    // The first load in the process maps GStreamer and all it pulls in, which from a cold disk
    // takes longer than the owner's thread may be held.
    m_pLoadWatcher->setFuture(QtConcurrent::run([pModule = m_pModule] { return pModule->Load(); }));
}

void CModulePlayer::OnLoaded(bool bLoaded) {
    if (bLoaded) {
        m_pInner.reset(m_pModule->Backend()->pfnMakePlayer(m_pContext, m_fnEventQueued));
    } else {
        // The user hears of it as of a sound that cannot be played; why is for whoever looks
        // at the program's output.
        qWarning("The sound module cannot be used: %s", qUtf8Printable(m_pModule->ErrorText()));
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
        m_pReports.get(), [fnEventQueued = m_fnEventQueued] { fnEventQueued(); },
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
