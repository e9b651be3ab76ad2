#include "platform/instance_server.h"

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
                m_request.append(buffer, nRead);
                if (const qsizetype nEnd = m_request.indexOf('\n'); nEnd >= 0) {
                    Answer(m_request.left(nEnd));
                    return;
                }
                if (m_request.size() > CInstanceServer::kLongestRequest) {
                    Drop();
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

}  // namespace

CInstanceServer::CInstanceServer(Handler fnHandler, int nRequestTimeoutMs, QObject* pParent)
    : QObject(pParent), m_fnHandler(std::move(fnHandler)), m_nRequestTimeoutMs(nRequestTimeoutMs) {}

CInstanceServer::~CInstanceServer() {
    // Peers are children and go first, with the handler they refer to still here.
    qDeleteAll(findChildren<QObject*>(Qt::FindDirectChildrenOnly));
    if (!m_strPath.isEmpty()) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(m_strPath);
        if (::lstat(path.constData(), &info) == 0 && info.st_dev == m_nDevice &&
            info.st_ino == m_nInode) {
            ::unlink(path.constData());
        }
    }
}

CInstanceServer::ListenResult CInstanceServer::Listen(const QString& strPath) {
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    if (!address) {
        return ListenResult::Failed;
    }
    const auto* pAddress = reinterpret_cast<const sockaddr*>(&*address);
    const QByteArray path = QFile::encodeName(strPath);
    // Two rounds: the second after a stale socket has been removed.
    for (int nRound = 0; nRound < 2; ++nRound) {
        CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd.IsValid()) {
            return ListenResult::Failed;
        }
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
            return ListenResult::Listening;
        }
        if (errno != EADDRINUSE) {
            return ListenResult::Failed;
        }
        // Something is there: a live program answers a connection, a killed one's socket
        // refuses it.
        CSocketFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!probe.IsValid()) {
            return ListenResult::Failed;
        }
        if (::connect(probe.Get(), pAddress, sizeof(*address)) == 0 || errno == EAGAIN) {
            return ListenResult::Taken;
        }
        if (errno != ECONNREFUSED || ::unlink(path.constData()) != 0) {
            return ListenResult::Failed;
        }
    }
    return ListenResult::Failed;
}

void CInstanceServer::OnAcceptable() {
    for (;;) {
        CSocketFd peer(::accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.IsValid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;
        }
        // Nothing from another user is read, let alone acted on.
        if (IsPeerOurUser(peer.Get())) {
            new CInstancePeer(std::move(peer), m_fnHandler, m_nRequestTimeoutMs, this);
        }
    }
}
