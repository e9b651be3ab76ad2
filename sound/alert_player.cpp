#include "sound/alert_player.h"

#include <QCoreApplication>
#include <QEvent>

#include "platform/window_message.h"
#include "sound/module_player.h"
#include "sound/sound_module.h"

CAlertPlayer::CAlertPlayer(QObject* pNotifyWnd, std::unique_ptr<IMusicPlayer> pInner)
    : m_hNotifyWnd(pNotifyWnd), m_pInner(std::move(pInner)) {
    m_worker = std::thread([this] { Run(); });
}

CAlertPlayer::~CAlertPlayer() {
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_cvCalls.notify_one();
    m_worker.join();
}

int CAlertPlayer::Open(const QString& strPath) {
    Post([this, strPath] {
        m_bOpenRefused = m_pInner->Open(strPath) == 0;
        if (m_bOpenRefused) {
            Report(EC_ERRORABORT);
        }
    });
    return 1;
}

bool CAlertPlayer::Play() {
    m_bPlaying = true;
    Post([this] {
        // A refused file has been reported already; its owner needs to hear of it once.
        if (!m_pInner->Play() && !m_bOpenRefused) {
            Report(EC_ERRORABORT);
        }
    });
    return true;
}

int CAlertPlayer::Stop() {
    m_bPlaying = false;
    Post([this] { m_pInner->Stop(); });
    return 1;
}

bool CAlertPlayer::GetNextEvent(long& lEventCode) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_arrEvents.empty()) {
            lEventCode = m_arrEvents.front();
            m_arrEvents.pop_front();
            return true;
        }
    }
    return m_pInner->GetNextEvent(lEventCode);
}

void CAlertPlayer::Post(std::function<void()> fnCall) {
    {
        std::lock_guard lock(m_mutex);
        m_arrCalls.push_back(std::move(fnCall));
    }
    m_cvCalls.notify_one();
}

void CAlertPlayer::Run() {
    for (;;) {
        std::function<void()> fnCall;
        {
            std::unique_lock lock(m_mutex);
            m_cvCalls.wait(lock, [this] { return m_bQuit || !m_arrCalls.empty(); });
            if (m_arrCalls.empty()) {
                break;
            }
            fnCall = std::move(m_arrCalls.front());
            m_arrCalls.pop_front();
        }
        fnCall();
    }
    // The inner player may wait for its sound and its own threads as it goes; that is this
    // thread's time, not the owner's.
    m_pInner.reset();
}

void CAlertPlayer::Report(long lEventCode) {
    std::lock_guard lock(m_mutex);
    // In the queue before the owner hears of it, or the owner may drain an empty queue and
    // never look again.
    m_arrEvents.push_back(lEventCode);
    if (m_hNotifyWnd != nullptr) {
        QCoreApplication::postEvent(m_hNotifyWnd, new QEvent(WM_PLAYER_EVENT));
    }
}

std::unique_ptr<IMusicPlayer> MakeAlertPlayer(QObject* pNotifyWnd) {
    // Made with the window, but the module is loaded only by the first sound the window wants,
    // and then on this player's thread.
    return std::make_unique<CAlertPlayer>(
        pNotifyWnd, std::make_unique<CModulePlayer>(pNotifyWnd, SoundModuleFile(),
                                                    CModulePlayer::Loading::AtFirstOpen));
}
