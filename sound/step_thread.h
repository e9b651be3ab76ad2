#pragma once

#include <functional>
#include <memory>

// A thread of its own for the steps of a check that block by design, run one after another in
// the order posted, so that the steps of one check never run beside those of another. The
// thread is started with the first step and never joined.
class CStepThread final {
  public:
    CStepThread();
    // Never waits: a step still running ends by itself, and steps not yet begun are dropped.
    ~CStepThread();
    CStepThread(const CStepThread&) = delete;
    CStepThread& operator=(const CStepThread&) = delete;

    void Post(std::function<void()> fnStep);

  private:
    struct SQueue;
    std::shared_ptr<SQueue> m_pQueue;
};
