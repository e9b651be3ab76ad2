#pragma once

#include <cstdint>

// A clock that keeps running while the machine sleeps, so that a deadline on it still holds
// after a suspend. Tests substitute it to make time jump, which the system will not do on
// request.
class IBootClock {
  public:
    virtual ~IBootClock();

    // Milliseconds since some fixed point; never goes back.
    virtual std::int64_t NowMs() const = 0;
};
