// Linked into the ThreadSanitizer build alone. The C++ library waits on a condition variable
// with a deadline through pthread_cond_clockwait, which this compiler's ThreadSanitizer does
// not intercept: it then misses the mutex being released and taken again inside the wait, and
// reports races under a lock that is held. The same wait through pthread_cond_timedwait, which
// it does intercept, on the deadline moved to the clock that one takes.
#include <pthread.h>

#include <cerrno>
#include <ctime>

extern "C" int pthread_cond_clockwait(pthread_cond_t* pCond, pthread_mutex_t* pMutex,
                                      clockid_t nClock, const struct timespec* pDeadline) {
    if (nClock == CLOCK_REALTIME) {
        return pthread_cond_timedwait(pCond, pMutex, pDeadline);
    }
    timespec now{};
    timespec real{};
    clock_gettime(nClock, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    long long nLeftNs =
        (pDeadline->tv_sec - now.tv_sec) * 1'000'000'000LL + (pDeadline->tv_nsec - now.tv_nsec);
    if (nLeftNs < 0) {
        nLeftNs = 0;
    }
    const long long nRealNs = real.tv_sec * 1'000'000'000LL + real.tv_nsec + nLeftNs;
    const timespec deadline{static_cast<time_t>(nRealNs / 1'000'000'000LL),
                            static_cast<long>(nRealNs % 1'000'000'000LL)};
    return pthread_cond_timedwait(pCond, pMutex, &deadline);
}
