#include "platform/instance_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <cerrno>
#include <cstring>

#include "platform/instance_socket.h"

namespace {

constexpr qsizetype kLongestReply = 1 << 20;

// Waits for fd to become ready for what events asks, within what is left of the time.
bool WaitFor(int fd, short events, const QElapsedTimer& timer, int nTimeoutMs) {
    for (;;) {
        const qint64 nLeftMs = nTimeoutMs - timer.elapsed();
        if (nLeftMs <= 0) {
            return false;
        }
        pollfd item{fd, events, 0};
        const int nReady = ::poll(&item, 1, static_cast<int>(nLeftMs));
        if (nReady > 0) {
            return true;
        }
        if (nReady < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

QString InstanceSocketPath(const QString& strRuntimeDir, const QString& strSettingsDir,
                           QString* pStrWhyNone) {
    QString strWhyNone;
    const QString strPath = [&]() -> QString {
        if (strRuntimeDir.isEmpty()) {
            strWhyNone = QStringLiteral("no runtime folder is set (XDG_RUNTIME_DIR)");
            return {};
        }
        if (!strRuntimeDir.startsWith('/')) {
            strWhyNone =
                QStringLiteral("the runtime folder %1 is not an absolute path").arg(strRuntimeDir);
            return {};
        }
        // Nobody else may reach, replace or read what lies in the folder.
        struct stat info {};
        if (::stat(QFile::encodeName(strRuntimeDir).constData(), &info) != 0) {
            strWhyNone = QStringLiteral("the runtime folder %1 cannot be used: %2")
                             .arg(strRuntimeDir, QString::fromLocal8Bit(std::strerror(errno)));
            return {};
        }
        if (!S_ISDIR(info.st_mode)) {
            strWhyNone = QStringLiteral("the runtime folder %1 is not a folder").arg(strRuntimeDir);
            return {};
        }
        if (info.st_uid != ::geteuid()) {
            strWhyNone =
                QStringLiteral("the runtime folder %1 belongs to another user").arg(strRuntimeDir);
            return {};
        }
        if ((info.st_mode & 077) != 0) {
            strWhyNone =
                QStringLiteral("the runtime folder %1 is open to other users").arg(strRuntimeDir);
            return {};
        }
        const QByteArray hash =
            QCryptographicHash::hash(QFile::encodeName(strSettingsDir), QCryptographicHash::Sha256)
                .toHex()
                .left(16);
        QString strSocket =
            strRuntimeDir + QStringLiteral("/vorlane-%1.socket").arg(QString::fromLatin1(hash));
        if (static_cast<size_t>(QFile::encodeName(strSocket).size()) >=
            sizeof(sockaddr_un{}.sun_path)) {
            strWhyNone = QStringLiteral("the runtime folder %1 has too long a path for a socket")
                             .arg(strRuntimeDir);
            return {};
        }
        return strSocket;
    }();
    if (pStrWhyNone != nullptr) {
        *pStrWhyNone = strWhyNone;
    }
    return strPath;
}

QString InstanceSocketPath(QString* pStrWhyNone) {
    return InstanceSocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                              QDir::current().canonicalPath(), pStrWhyNone);
}

InstanceAnswer AskInstance(const QString& strPath, const QByteArray& request, int nTimeoutMs) {
    InstanceAnswer answer;
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    if (!address) {
        return answer;
    }
    QElapsedTimer timer;
    timer.start();
    // Checked before the connection, which would follow a link. In the user's private folder
    // only the user's own programs can put something else there in between.
    const SocketAtPath found = LookAtSocketPath(strPath);
    if (found.kind != SocketAtPath::Kind::OurSocket) {
        if (found.kind == SocketAtPath::Kind::Unusable) {
            answer.outcome = InstanceAnswer::Outcome::Unusable;
            answer.strWhyUnusable = found.strWhyUnusable;
        }
        return answer;
    }
    // Blocking while it connects: a listener whose queue is full takes a connection once it has
    // room, and the kernel wakes the waiter then; a connection that does not wait would never
    // be taken. The rest of the talk waits by poll, within the same time.
    CSocketFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.IsValid()) {
        answer.outcome = InstanceAnswer::Outcome::Failed;
        return answer;
    }
    for (;;) {
        const qint64 nLeftMs = nTimeoutMs - timer.elapsed();
        if (nLeftMs <= 0) {
            answer.outcome = InstanceAnswer::Outcome::Failed;
            return answer;
        }
        const timeval wait{static_cast<time_t>(nLeftMs / 1000),
                           static_cast<suseconds_t>(nLeftMs % 1000 * 1000)};
        if (::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait)) != 0) {
            answer.outcome = InstanceAnswer::Outcome::Failed;
            return answer;
        }
        if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*address),
                      sizeof(*address)) == 0) {
            break;
        }
        if (errno == ENOENT || errno == ECONNREFUSED) {
            return answer;
        }
        // Still full when the wait ran out, or a signal came: the time left decides.
        if (errno != EAGAIN && errno != EINTR) {
            answer.outcome = InstanceAnswer::Outcome::Failed;
            return answer;
        }
    }
    if (const int nFlags = ::fcntl(socket.Get(), F_GETFL);
        nFlags < 0 || ::fcntl(socket.Get(), F_SETFL, nFlags | O_NONBLOCK) != 0) {
        answer.outcome = InstanceAnswer::Outcome::Failed;
        return answer;
    }
    answer.outcome = InstanceAnswer::Outcome::Failed;
    // Only the user's own window is told anything.
    if (!IsPeerOurUser(socket.Get())) {
        return answer;
    }
    const QByteArray line = request + '\n';
    qsizetype nSent = 0;
    while (nSent < line.size()) {
        const ssize_t nWritten = ::send(socket.Get(), line.constData() + nSent,
                                        static_cast<size_t>(line.size() - nSent), MSG_NOSIGNAL);
        if (nWritten > 0) {
            nSent += nWritten;
        } else if (nWritten < 0 && errno != EAGAIN && errno != EINTR) {
            if (errno == EPIPE || errno == ECONNRESET) {
                answer.outcome = InstanceAnswer::Outcome::Gone;
            }
            return answer;
        } else if (!WaitFor(socket.Get(), POLLOUT, timer, nTimeoutMs)) {
            return answer;
        }
    }
    QByteArray reply;
    for (;;) {
        char buffer[4096];
        const ssize_t nRead = ::recv(socket.Get(), buffer, sizeof(buffer), 0);
        if (nRead > 0) {
            reply.append(buffer, nRead);
            if (const qsizetype nEnd = reply.indexOf('\n'); nEnd >= 0) {
                answer.outcome = InstanceAnswer::Outcome::Answered;
                answer.reply = reply.left(nEnd);
                return answer;
            }
            if (reply.size() > kLongestReply) {
                return answer;
            }
        } else if (nRead == 0 || (errno != EAGAIN && errno != EINTR)) {
            if (nRead == 0 || errno == ECONNRESET) {
                answer.outcome = InstanceAnswer::Outcome::Gone;
            }
            return answer;
        } else if (!WaitFor(socket.Get(), POLLIN, timer, nTimeoutMs)) {
            return answer;
        }
    }
}
