/*
 * Flushes all stdio output by hand, because _Exit skips atexit handlers and static destructors.
 */
#include "platform/process_end.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void EndProcess(int nCode) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // A nonzero code from the caller is kept even when leaks are found.
    if (__lsan_do_recoverable_leak_check() != 0 && nCode == 0) {
        nCode = 23;  // what LeakSanitizer itself exits with
    }
#endif
    std::_Exit(nCode);
}
