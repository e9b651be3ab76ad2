#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/instance_socket.h"

class QSocketNotifier;
class QTimer;

// The listening end of the socket by which later starts of the program reach the running one.
// It serves on the thread it was made on, from that thread's event loop, and never waits: each
// request line is answered at once by the handler, and a peer of another user, one that sends
// too much or one that says nothing for a while is dropped. When the process has no descriptor
// left for a peer, it stops taking peers for a moment rather than being woken for them at once
// again, and it hears only so many at a time; the others wait in the socket's queue meanwhile.
//
// The socket is made, replaced and removed only while holding a lock on a file beside it
// (LockPath), so that of two starts at once only one makes it, and neither removes the other's.
class CInstanceServer : public QObject {
    Q_OBJECT

  public:
    // Takes one request line, without its newline, and gives the answer line.
    using Handler = std::function<QByteArray(const QByteArray&)>;

    enum class ListenResult {
        Listening,
        Taken,   // a live program listens there already
        Failed,  // the socket could not be made
    };

    // How long a peer may take to send its request.
    static constexpr int kRequestTimeoutMs = 5000;
    // The longest request line, not counting its newline. A peer whose line is longer (one of
    // 65,537 bytes or more before its newline) is dropped unanswered.
    static constexpr qsizetype kLongestRequest = 64 * 1024;
    // How long no peer is taken once the process has run out of descriptors.
    static constexpr int kOutOfDescriptorsPauseMs = 100;
    // The most peers heard at once; more wait in the socket's queue, so that peers that say
    // nothing cannot take the descriptors that the window needs to save and to play.
    static constexpr int kMostPeers = 64;

    explicit CInstanceServer(Handler fnHandler, int nRequestTimeoutMs = kRequestTimeoutMs,
                             QObject* pParent = nullptr);
    // Removes the socket, unless another program has put its own in its place since.
    ~CInstanceServer() override;

    // A socket left by a program that was killed is replaced. Only a socket of this user is
    // ever replaced or probed: a link, a folder, a file or another user's socket at the path is
    // left as it is, and the result is Failed.
    ListenResult Listen(const QString& strPath);

    // The file whose lock is held while the socket at strSocketPath is made or removed.
    static QString LockPath(const QString& strSocketPath);

  private:
    void OnAcceptable();
    void TakePeersIfRoom();

    Handler m_fnHandler;
    int m_nRequestTimeoutMs;
    CSocketFd m_listenFd;
    QSocketNotifier* m_pNotifier = nullptr;
    QTimer* m_pResumeTimer = nullptr;
    int m_nPeers = 0;
    QString m_strPath;
    // Which file is the socket made here, so that another's is never removed.
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
};
