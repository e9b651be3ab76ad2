#include "sound/step_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

// Shared with the thread, which may outlive its owner by a step.
struct CStepThread::SQueue {
    std::mutex mutex;
    std::condition_variable cvPosted;
    std::deque<std::function<void()>> arrSteps;
    bool bStarted = false;
    bool bQuit = false;  // the owner has gone; cleared never

    static void Run(const std::shared_ptr<SQueue>& pQueue);
};

void CStepThread::SQueue::Run(const std::shared_ptr<SQueue>& pQueue) {
    std::unique_lock lock(pQueue->mutex);
    for (;;) {
        pQueue->cvPosted.wait(lock, [&] { return pQueue->bQuit || !pQueue->arrSteps.empty(); });
        if (pQueue->bQuit) {
            return;
        }
        std::function<void()> fnStep = std::move(pQueue->arrSteps.front());
        pQueue->arrSteps.pop_front();
        lock.unlock();
        fnStep();
        // What the step holds goes here, off the lock.
        fnStep = nullptr;
        lock.lock();
    }
}

CStepThread::CStepThread() : m_pQueue(std::make_shared<SQueue>()) {}

CStepThread::~CStepThread() {
    {
        std::lock_guard lock(m_pQueue->mutex);
        m_pQueue->bQuit = true;
        m_pQueue->arrSteps.clear();
    }
    m_pQueue->cvPosted.notify_all();
}

void CStepThread::Post(std::function<void()> fnStep) {
    bool bStart = false;
    {
        std::lock_guard lock(m_pQueue->mutex);
        m_pQueue->arrSteps.push_back(std::move(fnStep));
        bStart = !m_pQueue->bStarted;
        m_pQueue->bStarted = true;
    }
    if (bStart) {
        std::thread([pQueue = m_pQueue] { SQueue::Run(pQueue); }).detach();
    }
    m_pQueue->cvPosted.notify_all();
}
