#pragma once

#include <sys/types.h>

#include <QFile>

// The system call that a thread of this process waits in, or -1 while it runs or once it has
// ended. What another thread has got to is seen here rather than guessed from the time taken.
inline long WaitingIn(pid_t nThread) {
    QFile file(QStringLiteral("/proc/self/task/%1/syscall").arg(nThread));
    if (nThread == 0 || !file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    bool bNumber = false;
    const long nCall = file.readAll().split(' ').value(0).toLong(&bNumber);
    return bNumber ? nCall : -1;
}
