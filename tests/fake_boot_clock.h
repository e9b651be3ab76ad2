#pragma once

#include <cstdint>

#include "platform/boot_clock.h"

// A boot clock that moves only when a test moves it, so a suspend or a stall of any length
// takes no time to run.
class CFakeBootClock final : public IBootClock {
  public:
    std::int64_t NowMs() const override { return m_nNowMs; }
    void Advance(std::int64_t nMs) { m_nNowMs += nMs; }

    // Far from zero, so that nothing passes for being right only because it started at 0.
    std::int64_t m_nNowMs = 3'600'000'123;
};
