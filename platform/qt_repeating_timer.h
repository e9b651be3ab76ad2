#pragma once

#include <QTimer>
#include <functional>
#include <memory>

#include "platform/repeating_timer.h"

// A repeating timer on the event loop of the thread that makes it. Precise, since the coarse
// kind fires up to 5 % early, which would show a countdown's second twice.
class CQtRepeatingTimer final : public IRepeatingTimer {
  public:
    explicit CQtRepeatingTimer(std::function<void()> fnTick);

    bool Start(int nIntervalMs) override;
    void Stop() override;
    bool IsActive() const override;

    // The factory the program hands its windows.
    static std::unique_ptr<IRepeatingTimer> Make(int nTimerId, std::function<void()> fnTick);

  private:
    QTimer m_timer;
};
