#pragma once

#include <QByteArray>
#include <QString>

// How the programs of one user that keep their settings in one folder find each other: a local
// socket in the user's private runtime folder, named after the settings folder.

// The socket's path, or empty when there is no private runtime folder to put it in (the folder
// is missing, someone else's or open to others) or the path would not fit a socket address;
// pStrWhyNone, when given, then says why in a few English words.
QString InstanceSocketPath(const QString& strRuntimeDir, const QString& strSettingsDir,
                           QString* pStrWhyNone = nullptr);
// From XDG_RUNTIME_DIR and the current folder.
QString InstanceSocketPath(QString* pStrWhyNone = nullptr);

struct InstanceAnswer {
    enum class Outcome {
        NoInstance,  // nobody listens there
        Answered,
        Failed,  // someone listens but gave no answer in time, or is another user
        Gone,    // the listener went away before it answered: a window that is ending
        // Something other than a socket of this user is at the path (a link, a folder, a file,
        // another user's socket): nothing was sent, and nobody can listen there either.
        Unusable,
    };
    Outcome outcome = Outcome::NoInstance;
    QByteArray reply;        // one line, without its newline
    QString strWhyUnusable;  // in a few English words
};

// Sends one request line and waits up to nTimeoutMs for the answer line; a listener whose queue
// is full is waited for within that time. A link at the path is never followed. Blocks: only
// for a process that has no window to keep answering.
InstanceAnswer AskInstance(const QString& strPath, const QByteArray& request, int nTimeoutMs);
