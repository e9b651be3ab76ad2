/*
 * Runs a stored callback from a QTimer's timeout signal, so ticks arrive only while the event loop
 * of the timer's thread is running.
 */
#include "platform/qt_repeating_timer.h"

#include <utility>

CQtRepeatingTimer::CQtRepeatingTimer(std::function<void()> fnTick) {
    m_timer.setTimerType(Qt::PreciseTimer);
    // With the timer as its own context object, the connection ends with it and no tick can come
    // after destruction.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fnTick));
}

bool CQtRepeatingTimer::Start(int nIntervalMs) {
    m_timer.start(nIntervalMs);
    // A timer the event loop could not register stays inactive.
    return m_timer.isActive();
}

void CQtRepeatingTimer::Stop() {
    m_timer.stop();
}

bool CQtRepeatingTimer::IsActive() const {
    return m_timer.isActive();
}

// The id plays no part here, as each call makes a separate timer.
std::unique_ptr<IRepeatingTimer> CQtRepeatingTimer::Make(int /*nTimerId*/,
                                                         std::function<void()> fnTick) {
    return std::make_unique<CQtRepeatingTimer>(std::move(fnTick));
}
