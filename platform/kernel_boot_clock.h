#pragma once

#include "platform/boot_clock.h"

// The kernel's boot clock. Qt's timers and the monotonic clock stop during a suspend; this one
// counts it.
class CKernelBootClock final : public IBootClock {
  public:
    std::int64_t NowMs() const override;
};
