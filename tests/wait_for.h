#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

// Runs the event loop until the condition holds; false when it still does not after the
// deadline. The deadline only ends a broken test: it is far beyond what any wait should take,
// so that a slow or loaded machine never fails a test that works.
//
// The loop sleeps between events, so that a test waiting for a second costs no CPU that the
// tests beside it need. What another thread changes without posting an event is seen on the
// next wake-up, every few milliseconds.
template <typename Condition>
bool WaitFor(Condition condition, int nDeadlineMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (!condition()) {
        if (clock.elapsed() > nDeadlineMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
