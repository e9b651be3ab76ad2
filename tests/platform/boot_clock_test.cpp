#include <gtest/gtest.h>

#include <time.h>

#include "platform/kernel_boot_clock.h"

namespace {

std::int64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The boot clock is the monotonic clock plus every suspend since boot, so it is never behind
// it, and like it never goes back.
TEST(KernelBootClock, CountsAtLeastTheWakingTimeAndNeverGoesBack) {
    const CKernelBootClock clock;
    const std::int64_t nMonotonicMs = MonotonicMs();
    std::int64_t nPreviousMs = clock.NowMs();
    EXPECT_GE(nPreviousMs, nMonotonicMs);
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t nNowMs = clock.NowMs();
        EXPECT_GE(nNowMs, nPreviousMs);
        nPreviousMs = nNowMs;
    }
}

}  // namespace
