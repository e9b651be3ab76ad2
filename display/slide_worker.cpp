#include "display/slide_worker.h"

CSlideWorker::CSlideWorker(std::function<void(const CSlideWorker&)> pfnRun)
    : m_thread([this, pfnRun = std::move(pfnRun)] {
          pfnRun(*this);
          m_bFinished = true;
      }) {}

CSlideWorker::~CSlideWorker() {
    // Owners wait for IsFinished while serving the worker's steps; by now it has returned.
    Cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
