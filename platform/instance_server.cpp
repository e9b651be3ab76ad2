#include "platform/instance_server.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

namespace {

// One peer: its request is read as it comes, answered once whole, and the peer let go.
class CInstancePeer : public QObject {
  public:
    CInstancePeer(CSocketFd fd, const CInstanceServer::Handler& fnHandler, int nTimeoutMs,
                  QObject* pParent)
        : QObject(pParent),
          m_fd(std::move(fd)),
          m_rHandler(fnHandler),
          m_pNotifier(new QSocketNotifier(m_fd.Get(), QSocketNotifier::Read, this)) {
        connect(m_pNotifier, &QSocketNotifier::activated, this, &CInstancePeer::OnReadable);
        auto* pTimeout = new QTimer(this);
        pTimeout->setSingleShot(true);
        connect(pTimeout, &QTimer::timeout, this, &CInstancePeer::Drop);
        pTimeout->start(nTimeoutMs);
    }

  private:
    void OnReadable() {
        for (;;) {
            char buffer[4096];
            const ssize_t nRead = ::recv(m_fd.Get(), buffer, sizeof(buffer), MSG_DONTWAIT);
            if (nRead > 0) {
                const qsizetype nSeen = m_request.size();
                m_request.append(buffer, nRead);
                // The limit holds for the line however it came in pieces: a newline read in
                // the same piece as the bytes past the limit does not let them through.
                const qsizetype nEnd = m_request.indexOf('\n', nSeen);
                if ((nEnd < 0 ? m_request.size() : nEnd) > CInstanceServer::kLongestRequest) {
                    Drop();
                    return;
                }
                if (nEnd >= 0) {
                    Answer(m_request.left(nEnd));
                    return;
                }
            } else if (nRead < 0 && errno == EINTR) {
                continue;
            } else {
                if (nRead == 0 || errno != EAGAIN) {
                    Drop();
                }
                return;
            }
        }
    }

    void Answer(const QByteArray& request) {
        m_pNotifier->setEnabled(false);
        const QByteArray reply = m_rHandler(request) + '\n';
        // An answer is a line or two, which the socket's buffer takes whole; a peer that has
        // gone or stopped reading loses it rather than holding the window.
        (void)::send(m_fd.Get(), reply.constData(), static_cast<size_t>(reply.size()),
                     MSG_DONTWAIT | MSG_NOSIGNAL);
        Drop();
    }

    void Drop() {
        m_pNotifier->setEnabled(false);
        deleteLater();
    }

    CSocketFd m_fd;
    const CInstanceServer::Handler& m_rHandler;
    QSocketNotifier* m_pNotifier;
    QByteArray m_request;
};

// The lock on the file beside the socket, held while the descriptor is open; none when the file
// cannot be had, and then the socket is made without it as before.
CSocketFd LockBeside(const QString& strSocketPath) {
    CSocketFd lock(::open(QFile::encodeName(CInstanceServer::LockPath(strSocketPath)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.IsValid()) {
        // Held only for a few system calls that do not wait.
        while (::flock(lock.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                return CSocketFd();
            }
        }
    }
    return lock;
}

}  // namespace

CInstanceServer::CInstanceServer(Handler fnHandler, int nRequestTimeoutMs, QObject* pParent)
    : QObject(pParent), m_fnHandler(std::move(fnHandler)), m_nRequestTimeoutMs(nRequestTimeoutMs) {}

CInstanceServer::~CInstanceServer() {
    // Peers are children and go first, with the handler they refer to still here, and without
    // telling the notifier, which may have gone before them.
    const QList<QObject*> children = findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    for (QObject* pChild : children) {
        pChild->disconnect(this);
    }
    qDeleteAll(children);
    if (m_listenFd.IsValid()) {
        const CSocketFd lock = LockBeside(m_strPath);
        const SocketAtPath found = LookAtSocketPath(m_strPath);
        if (found.kind == SocketAtPath::Kind::OurSocket && found.nDevice == m_nDevice &&
            found.nInode == m_nInode) {
            ::unlink(QFile::encodeName(m_strPath).constData());
        }
        m_listenFd = CSocketFd();
    }
}

QString CInstanceServer::LockPath(const QString& strSocketPath) {
    return strSocketPath + QStringLiteral(".lock");
}

CInstanceServer::ListenResult CInstanceServer::Listen(const QString& strPath) {
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    if (!address) {
        return ListenResult::Failed;
    }
    const auto* pAddress = reinterpret_cast<const sockaddr*>(&*address);
    const QByteArray path = QFile::encodeName(strPath);
    // Held until the socket listens or is left to the program that has it: a socket bound and
    // not yet listening refuses a connection as a dead one does, and a racer that saw it so
    // would remove it.
    const CSocketFd lock = LockBeside(strPath);
    // A few rounds: again after a dead socket has been removed, or after one went meanwhile.
    for (int nRound = 0; nRound < 3; ++nRound) {
        CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd.IsValid()) {
            return ListenResult::Failed;
        }
        // Binding makes the file or finds one there, and never follows a link.
        if (::bind(fd.Get(), pAddress, sizeof(*address)) == 0) {
            struct stat info {};
            if (::listen(fd.Get(), 16) != 0 || ::lstat(path.constData(), &info) != 0) {
                ::unlink(path.constData());
                return ListenResult::Failed;
            }
            m_nDevice = info.st_dev;
            m_nInode = info.st_ino;
            m_strPath = strPath;
            m_listenFd = std::move(fd);
            m_pNotifier = new QSocketNotifier(m_listenFd.Get(), QSocketNotifier::Read, this);
            connect(m_pNotifier, &QSocketNotifier::activated, this, &CInstanceServer::OnAcceptable);
            m_pResumeTimer = new QTimer(this);
            m_pResumeTimer->setSingleShot(true);
            m_pResumeTimer->setInterval(kOutOfDescriptorsPauseMs);
            connect(m_pResumeTimer, &QTimer::timeout, this, &CInstanceServer::TakePeersIfRoom);
            return ListenResult::Listening;
        }
        if (errno != EADDRINUSE) {
            return ListenResult::Failed;
        }
        // Only a socket of our own is probed, let alone replaced.
        const SocketAtPath found = LookAtSocketPath(strPath);
        if (found.kind == SocketAtPath::Kind::Missing) {
            continue;
        }
        if (found.kind != SocketAtPath::Kind::OurSocket) {
            return ListenResult::Failed;
        }
        // A live program answers a connection, a killed one's socket refuses it.
        CSocketFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!probe.IsValid()) {
            return ListenResult::Failed;
        }
        if (::connect(probe.Get(), pAddress, sizeof(*address)) == 0 || errno == EAGAIN) {
            return ListenResult::Taken;
        }
        if (errno == ENOENT) {
            continue;
        }
        if (errno != ECONNREFUSED) {
            return ListenResult::Failed;
        }
        // Removed only while it is the file that refused.
        const SocketAtPath dead = LookAtSocketPath(strPath);
        if (dead.kind == SocketAtPath::Kind::OurSocket && dead.nDevice == found.nDevice &&
            dead.nInode == found.nInode && ::unlink(path.constData()) != 0 && errno != ENOENT) {
            return ListenResult::Failed;
        }
    }
    return ListenResult::Failed;
}

void CInstanceServer::OnAcceptable() {
    while (m_nPeers < kMostPeers) {
        CSocketFd peer(::accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.IsValid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The peer stays queued and the socket readable: left to the loop, it would
                // wake us for it again at once for as long as descriptors lack.
                m_pResumeTimer->start();
                TakePeersIfRoom();
            }
            return;
        }
        // Nothing from another user is read, let alone acted on.
        if (IsPeerOurUser(peer.Get())) {
            auto* pPeer =
                new CInstancePeer(std::move(peer), m_fnHandler, m_nRequestTimeoutMs, this);
            ++m_nPeers;
            connect(pPeer, &QObject::destroyed, this, [this] {
                --m_nPeers;
                TakePeersIfRoom();
            });
        }
    }
    // The rest wait in the queue until a peer has gone.
    TakePeersIfRoom();
}

void CInstanceServer::TakePeersIfRoom() {
    m_pNotifier->setEnabled(m_nPeers < kMostPeers && !m_pResumeTimer->isActive());
}
