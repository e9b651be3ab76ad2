#pragma once

#include <functional>
#include <memory>

#include "platform/repeating_timer.h"

// The countdown engine's timers in its window, under the engine's ids: the countdown's second
// and the labels' blink. Each tick goes to fnTick with the id of its timer.
class CEngineTimers final {
  public:
    CEngineTimers(const RepeatingTimerFactory& pfnMakeTimer, std::function<void(int)> fnTick);

    // Starts the timer, or starts it over with the new interval; false when it cannot run.
    bool Start(int nIDEvent, int nElapseMs);
    // False when the timer was not running.
    bool Stop(int nIDEvent);

  private:
    IRepeatingTimer* Timer(int nIDEvent) const;

    std::unique_ptr<IRepeatingTimer> m_pCountdownTimer;
    std::unique_ptr<IRepeatingTimer> m_pFlashTimer;
};
