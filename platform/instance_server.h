#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/instance_socket.h"

class QSocketNotifier;

// The listening end of the socket by which later starts of the program reach the running one.
// It serves on the thread it was made on, from that thread's event loop, and never waits: each
// request line is answered at once by the handler, and a peer of another user, one that sends
// too much or one that says nothing for a while is dropped.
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
    static constexpr qsizetype kLongestRequest = 64 * 1024;

    explicit CInstanceServer(Handler fnHandler, int nRequestTimeoutMs = kRequestTimeoutMs,
                             QObject* pParent = nullptr);
    // Removes the socket, unless another program has put its own in its place since.
    ~CInstanceServer() override;

    // A socket left by a program that was killed is replaced.
    ListenResult Listen(const QString& strPath);

  private:
    void OnAcceptable();

    Handler m_fnHandler;
    int m_nRequestTimeoutMs;
    CSocketFd m_listenFd;
    QSocketNotifier* m_pNotifier = nullptr;
    QString m_strPath;
    // Which file is the socket made here, so that another's is never removed.
    dev_t m_nDevice = 0;
    ino_t m_nInode = 0;
};
