#include "countdown/engine_timers.h"

#include "core/countdown_engine.h"

CEngineTimers::CEngineTimers(const RepeatingTimerFactory& pfnMakeTimer,
                             std::function<void(int)> fnTick) {
    auto make = [&](int nIDEvent) {
        return pfnMakeTimer(nIDEvent, [fnTick, nIDEvent] { fnTick(nIDEvent); });
    };
    m_pCountdownTimer = make(TIMER_COUNTDOWN);
    m_pFlashTimer = make(TIMER_FLASH);
}

IRepeatingTimer* CEngineTimers::Timer(int nIDEvent) const {
    switch (nIDEvent) {
        case TIMER_COUNTDOWN:
            return m_pCountdownTimer.get();
        case TIMER_FLASH:
            return m_pFlashTimer.get();
        default:
            return nullptr;
    }
}

bool CEngineTimers::Start(int nIDEvent, int nElapseMs) {
    IRepeatingTimer* pTimer = Timer(nIDEvent);
    return pTimer != nullptr && pTimer->Start(nElapseMs);
}

bool CEngineTimers::Stop(int nIDEvent) {
    IRepeatingTimer* pTimer = Timer(nIDEvent);
    if (pTimer == nullptr || !pTimer->IsActive()) {
        return false;
    }
    pTimer->Stop();
    return true;
}
