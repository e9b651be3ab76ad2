#pragma once

#include <sys/types.h>
#include <sys/un.h>

#include <QString>
#include <optional>
#include <utility>

// A socket descriptor, closed with its owner.
class CSocketFd {
  public:
    explicit CSocketFd(int fd = -1) : m_nFd(fd) {}
    ~CSocketFd();
    CSocketFd(CSocketFd&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)) {}
    CSocketFd& operator=(CSocketFd&& other) noexcept;
    CSocketFd(const CSocketFd&) = delete;
    CSocketFd& operator=(const CSocketFd&) = delete;

    bool IsValid() const { return m_nFd >= 0; }
    int Get() const { return m_nFd; }

  private:
    int m_nFd;
};

// The address of a local socket at strPath, or nothing when the path does not fit one.
std::optional<sockaddr_un> SocketAddress(const QString& strPath);

// Whether the process at the other end of a local socket runs as the same user as this one.
bool IsPeerOurUser(int fd);

// What lies at a socket's path, looked at without following a link.
struct SocketAtPath {
    enum class Kind {
        Missing,
        OurSocket,
        Unusable,  // a link, a folder, a file, another user's socket, or a path not looked at
    };
    Kind kind = Kind::Missing;
    // Which file it is, so that what is removed later is this one and not one put there since.
    dev_t nDevice = 0;
    ino_t nInode = 0;
    QString strWhyUnusable;  // in a few English words
};
SocketAtPath LookAtSocketPath(const QString& strPath);
