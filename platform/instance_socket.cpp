#include "platform/instance_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

CSocketFd::~CSocketFd() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
    }
}

CSocketFd& CSocketFd::operator=(CSocketFd&& other) noexcept {
    if (this != &other) {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
        m_nFd = std::exchange(other.m_nFd, -1);
    }
    return *this;
}

std::optional<sockaddr_un> SocketAddress(const QString& strPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(strPath);
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return address;
}

bool IsPeerOurUser(int fd) {
    ucred credentials{};
    socklen_t nLength = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &nLength) == 0 &&
           nLength == sizeof(credentials) && credentials.uid == ::geteuid();
}

SocketAtPath LookAtSocketPath(const QString& strPath) {
    SocketAtPath found;
    struct stat info {};
    // A connection follows a link, and one that leads to another folder's socket would hand
    // this folder's commands to that folder's window.
    if (::lstat(QFile::encodeName(strPath).constData(), &info) != 0) {
        if (errno != ENOENT) {
            found.kind = SocketAtPath::Kind::Unusable;
            found.strWhyUnusable = QStringLiteral("%1 cannot be looked at: %2")
                                       .arg(strPath, QString::fromLocal8Bit(std::strerror(errno)));
        }
        return found;
    }
    found.nDevice = info.st_dev;
    found.nInode = info.st_ino;
    if (S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid()) {
        found.kind = SocketAtPath::Kind::OurSocket;
        return found;
    }
    found.kind = SocketAtPath::Kind::Unusable;
    const char* pWhat = S_ISLNK(info.st_mode)    ? "a symbolic link"
                        : S_ISDIR(info.st_mode)  ? "a folder"
                        : S_ISSOCK(info.st_mode) ? "another user's socket"
                                                 : "not a socket";
    found.strWhyUnusable = QStringLiteral("%1 is %2").arg(strPath, QLatin1String(pWhat));
    return found;
}
