#include "platform/instance_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

QString InstanceSocketPath(const QString& strRuntimeDir, const QString& strSettingsDir) {
    if (strRuntimeDir.isEmpty() || !strRuntimeDir.startsWith('/')) {
        return {};
    }
    // Nobody else may reach, replace or read what lies in the folder.
    struct stat info {};
    if (::stat(QFile::encodeName(strRuntimeDir).constData(), &info) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return {};
    }
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(strSettingsDir), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString strPath =
        strRuntimeDir + QStringLiteral("/vorlane-%1.socket").arg(QString::fromLatin1(hash));
    if (static_cast<size_t>(QFile::encodeName(strPath).size()) >= sizeof(sockaddr_un{}.sun_path)) {
        return {};
    }
    return strPath;
}

QString InstanceSocketPath() {
    return InstanceSocketPath(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                              QDir::current().canonicalPath());
}

InstanceAnswer AskInstance(const QString& strPath, const QByteArray& request, int nTimeoutMs) {
    InstanceAnswer answer;
    CSocketFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.IsValid()) {
        answer.outcome = InstanceAnswer::Outcome::Failed;
        return answer;
    }
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    if (!address) {
        return answer;
    }
    QElapsedTimer timer;
    timer.start();
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
        0) {
        if (errno == ENOENT || errno == ECONNREFUSED || errno == ENOTSOCK) {
            return answer;
        }
        // A listener whose queue is full takes us once it has room.
        if (errno != EAGAIN && errno != EINPROGRESS) {
            answer.outcome = InstanceAnswer::Outcome::Failed;
            return answer;
        }
        int nError = 0;
        socklen_t nLength = sizeof(nError);
        if (!WaitFor(socket.Get(), POLLOUT, timer, nTimeoutMs) ||
            ::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &nError, &nLength) != 0 ||
            nError != 0) {
            answer.outcome = nError == ECONNREFUSED ? InstanceAnswer::Outcome::NoInstance
                                                    : InstanceAnswer::Outcome::Failed;
            return answer;
        }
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
