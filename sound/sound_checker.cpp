#include "sound/sound_checker.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

#include "platform/window_message.h"

CSoundChecker::CSoundChecker(QObject* pNotifyWnd, SoundCheckFunction fnCheck)
    : m_hNotifyWnd(pNotifyWnd), m_fnCheck(std::move(fnCheck)) {
    m_worker = std::thread([this] { Run(); });
}

CSoundChecker::~CSoundChecker() {
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_cvStart.notify_one();
    m_worker.join();
}

void CSoundChecker::Start(const QString& strPath) {
    {
        std::lock_guard lock(m_mutex);
        ++m_nStarted;
        m_strPending = strPath;
        m_bReady = false;
    }
    m_cvStart.notify_one();
}

bool CSoundChecker::TakeResult(SoundCheck& result, QString& strPath) {
    std::lock_guard lock(m_mutex);
    if (!m_bReady) {
        return false;
    }
    m_bReady = false;
    result = m_result;
    strPath = m_strResultPath;
    return true;
}

void CSoundChecker::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cvStart.wait(lock, [this] { return m_bQuit || m_nChecked != m_nStarted; });
        if (m_bQuit) {
            return;
        }
        // Starts made meanwhile are folded into the latest: only its answer is wanted.
        m_nChecked = m_nStarted;
        const QString strPath = m_strPending;
        lock.unlock();
        const SoundCheck result = m_fnCheck(strPath);
        lock.lock();
        if (m_nChecked != m_nStarted) {
            continue;
        }
        m_result = result;
        m_strResultPath = strPath;
        m_bReady = true;
        // Ready before the window hears of it, or it may look too early and never again.
        if (m_hNotifyWnd != nullptr) {
            QCoreApplication::postEvent(m_hNotifyWnd, new QEvent(WM_SOUND_CHECKED));
        }
    }
}
