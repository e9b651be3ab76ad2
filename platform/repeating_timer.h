#pragma once

#include <functional>
#include <memory>

// A timer that calls its owner back at a fixed interval until it is stopped. The program's runs
// on Qt's event loop; tests fire theirs by hand, so that a countdown of any length takes no time
// to test and a timer can be made to fail, which Qt's will not do on request.
class IRepeatingTimer {
  public:
    virtual ~IRepeatingTimer();

    // Starts the timer, or starts it over with the new interval; false when it cannot run.
    virtual bool Start(int nIntervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Makes the timer with the id nTimerId (the caller's own numbering, so that a test can tell its
// timers apart), calling fnTick at each interval on the thread that made it.
using RepeatingTimerFactory =
    std::function<std::unique_ptr<IRepeatingTimer>(int nTimerId, std::function<void()> fnTick)>;
