#pragma once

#include <atomic>
#include <functional>
#include <thread>

// A short-lived thread that moves the notification popup. It can be told to stop, and says
// when it has finished, so that the window that owns it can wait for it without blocking the
// thread its steps call into.
class CSlideWorker {
  public:
    // pfnRun receives the worker so that it can ask IsCancelled between steps.
    explicit CSlideWorker(std::function<void(const CSlideWorker&)> pfnRun);
    ~CSlideWorker();
    CSlideWorker(const CSlideWorker&) = delete;
    CSlideWorker& operator=(const CSlideWorker&) = delete;

    bool IsCancelled() const { return m_bCancelled.load(); }
    bool IsFinished() const { return m_bFinished.load(); }
    void Cancel() { m_bCancelled = true; }

  private:
    std::atomic<bool> m_bCancelled = false;
    std::atomic<bool> m_bFinished = false;
    std::thread m_thread;
};
