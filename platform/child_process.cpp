/*
 * Sets the parent-death signal inside the child, between fork and exec.
 */
#include "platform/child_process.h"

#include <sys/prctl.h>

#include <QProcess>
#include <csignal>

void EndWithStarter(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}
