#include "platform/kernel_boot_clock.h"

#include <time.h>

std::int64_t CKernelBootClock::NowMs() const {
    timespec ts{};
    // Fails only for a clock the kernel lacks, and every kernel since 2.6.39 has this one.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
