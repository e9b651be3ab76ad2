#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Runs the event loop until the condition holds; false when it still does not after the
// deadline. The deadline only ends a broken test: it is far beyond what any wait should take,
// so that a slow or loaded machine never fails a test that works.
template <typename Condition>
bool WaitFor(Condition condition, int nDeadlineMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > nDeadlineMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
