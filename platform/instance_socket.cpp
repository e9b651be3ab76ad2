#include "platform/instance_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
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
