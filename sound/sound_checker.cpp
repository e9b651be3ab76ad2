#include "sound/sound_checker.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

// What the checker shares with its thread, which may outlive it: a check held by a sound server
// that never answers is left to end by itself.
struct CSoundChecker::SShared {
    SShared(QObject* pOwnerContext, SoundCheckFunction fnCheckSound,
            std::function<void(SoundCheck, const QString&)> fnResult)
        : pContext(pOwnerContext),
          fnCheck(std::move(fnCheckSound)),
          fnChecked(std::move(fnResult)) {}

    QObject* const pContext;
    const SoundCheckFunction fnCheck;
    const std::function<void(SoundCheck, const QString&)> fnChecked;

    std::mutex mutex;
    std::condition_variable cvStart;
    unsigned nStarted = 0;  // counts the Starts; a check answers for the one it was begun for
    unsigned nChecked = 0;  // the Start the thread has taken up last
    QString strPending;
    bool bQuit = false;  // the checker has gone; cleared never

    static void Run(const std::shared_ptr<SShared>& pShared);
};

void CSoundChecker::SShared::Run(const std::shared_ptr<SShared>& pShared) {
    std::unique_lock lock(pShared->mutex);
    for (;;) {
        pShared->cvStart.wait(
            lock, [&] { return pShared->bQuit || pShared->nChecked != pShared->nStarted; });
        if (pShared->bQuit) {
            return;
        }
        // Starts made meanwhile are folded into the latest: only its answer is wanted.
        const unsigned nStart = pShared->nStarted;
        pShared->nChecked = nStart;
        const QString strPath = pShared->strPending;
        lock.unlock();
        const SoundCheck result = pShared->fnCheck(strPath);
        lock.lock();
        if (pShared->bQuit || pShared->pContext == nullptr || nStart != pShared->nStarted) {
            continue;
        }
        // Posted while the checker, and so its owner, is there; on the owner's thread, where
        // the checker can go or start again only between calls, the check is made once more.
        QMetaObject::invokeMethod(
            pShared->pContext,
            [pShared, nStart, result, strPath] {
                {
                    std::lock_guard guard(pShared->mutex);
                    if (pShared->bQuit || nStart != pShared->nStarted) {
                        return;
                    }
                }
                pShared->fnChecked(result, strPath);
            },
            Qt::QueuedConnection);
    }
}

CSoundChecker::CSoundChecker(QObject* pContext, SoundCheckFunction fnCheck,
                             std::function<void(SoundCheck, const QString&)> fnChecked)
    : m_pShared(std::make_shared<SShared>(pContext, std::move(fnCheck), std::move(fnChecked))) {
    std::thread([pShared = m_pShared] { SShared::Run(pShared); }).detach();
}

CSoundChecker::~CSoundChecker() {
    {
        std::lock_guard lock(m_pShared->mutex);
        m_pShared->bQuit = true;
    }
    m_pShared->cvStart.notify_all();
}

void CSoundChecker::Start(const QString& strPath) {
    {
        std::lock_guard lock(m_pShared->mutex);
        ++m_pShared->nStarted;
        m_pShared->strPending = strPath;
    }
    m_pShared->cvStart.notify_all();
}
