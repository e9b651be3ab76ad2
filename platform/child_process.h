#pragma once

class QProcess;

// The child started by process is killed when the thread that starts it ends, and so with this
// program: a query left running when the program ends, or its thread is cut off, is not left
// behind, orphaned.
void EndWithStarter(QProcess& process);
