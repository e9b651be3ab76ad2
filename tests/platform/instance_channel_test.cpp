/*
 * Runs CInstanceServer and AskInstance against each other over a real Unix socket in a temporary
 * folder. The client blocks and the server works from the test thread's event loop, so requests go
 * out from a second thread while the test pumps events. Raw sockets stand in for peers the client
 * cannot imitate: killed windows, floods, silent connections and another user. The last test
 * covers InstanceSocketPath, which has to give an empty path whenever the folder is not private to
 * this user.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <thread>

#include "platform/instance_client.h"
#include "platform/instance_server.h"
#include "platform/instance_socket.h"
#include "wait_for.h"

namespace {

// A raw peer, for what a well-behaved client never does.
CSocketFd ConnectTo(const QString& strPath) {
    CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    // ASSERT_* returns without a value and so cannot be used in a function that returns one;
    // EXPECT_* only records the failure.
    EXPECT_TRUE(address);
    EXPECT_EQ(::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)),
              0);
    return fd;
}

// Whether the server has let the peer go: its end reads as closed, or as reset when the server
// left some of what was sent unread.
bool IsClosedByServer(const CSocketFd& fd) {
    char c = 0;
    // MSG_DONTWAIT keeps this from blocking: an open connection with nothing to read gives -1 and
    // EAGAIN, which counts as not closed, so callers ask repeatedly.
    const ssize_t nRead = ::recv(fd.Get(), &c, 1, MSG_DONTWAIT);
    return nRead == 0 || (nRead < 0 && errno == ECONNRESET);
}

class InstanceChannel : public ::testing::Test {
  protected:
    // The client blocks, so it asks from a thread of its own while the server's loop runs here.
    InstanceAnswer Ask(const QByteArray& request, int nTimeoutMs = 5000) {
        std::future<InstanceAnswer> answer = std::async(
            std::launch::async, [&] { return AskInstance(m_strPath, request, nTimeoutMs); });
        // A plain get() here would stop the event loop that has to serve the request, and the
        // client would only run into its timeout. The references captured above stay valid because
        // the function does not return before the answer is there.
        while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        return answer.get();
    }
    CInstanceServer::Handler Echo() {
        return [this](const QByteArray& request) {
            m_arrRequests.push_back(request);
            return "re: " + request;
        };
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it has to be declared after it.
    QString m_strPath = m_dir.filePath(QStringLiteral("vorlane.socket"));
    std::vector<QByteArray> m_arrRequests;
};

TEST_F(InstanceChannel, ARequestIsAnsweredAndAGoneServerLeavesNothingBehind) {
    {
        CInstanceServer server(Echo());
        ASSERT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
        for (const QByteArray& request : {QByteArray("status"), QByteArray("茶 \t{}")}) {
            const InstanceAnswer answer = Ask(request);
            EXPECT_EQ(answer.outcome, InstanceAnswer::Outcome::Answered);
            EXPECT_EQ(answer.reply, "re: " + request);
        }
        EXPECT_EQ(m_arrRequests.size(), 2u);
    }
    EXPECT_FALSE(QFile::exists(m_strPath));
    EXPECT_EQ(Ask("status").outcome, InstanceAnswer::Outcome::NoInstance);
}

TEST_F(InstanceChannel, AKilledWindowsSocketIsReplacedAndALiveOneIsNot) {
    {
        // Bound and never closed properly, as by a window that was killed.
        CSocketFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        const std::optional<sockaddr_un> address = SocketAddress(m_strPath);
        // bind() creates the socket file and closing the descriptor does not remove it, so the
        // path outlives its owner with nobody listening.
        ASSERT_EQ(
            ::bind(stale.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    }
    ASSERT_TRUE(QFile::exists(m_strPath));
    EXPECT_EQ(Ask("status").outcome, InstanceAnswer::Outcome::NoInstance);
    CInstanceServer first(Echo());
    ASSERT_EQ(first.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    {
        CInstanceServer second(Echo());
        EXPECT_EQ(second.Listen(m_strPath), CInstanceServer::ListenResult::Taken);
    }
    // The second one's end took nothing from the first.
    EXPECT_EQ(Ask("still there").reply, "re: still there");
}

TEST_F(InstanceChannel, AServerRemovesOnlyItsOwnSocket) {
    auto pFirst = std::make_unique<CInstanceServer>(Echo());
    ASSERT_EQ(pFirst->Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    // Unlinking takes only the name away: the first server goes on listening on a socket no path
    // leads to, and the second can bind the same name. When the first one ends, it has to leave
    // the file now at its path alone.
    ASSERT_TRUE(QFile::remove(m_strPath));
    CInstanceServer second(Echo());
    ASSERT_EQ(second.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    pFirst.reset();
    EXPECT_EQ(Ask("ping").reply, "re: ping");
}

TEST_F(InstanceChannel, PeersThatSendTooMuchOrNothingAreLetGoUnheard) {
    CInstanceServer server(Echo(), 200);
    ASSERT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    const CSocketFd flood = ConnectTo(m_strPath);
    const QByteArray block(CInstanceServer::kLongestRequest + 4096, 'x');
    // A blocking send while nobody reads: it returns only because the whole block fits into the
    // socket's buffer. MSG_NOSIGNAL turns a SIGPIPE, which would end the test program, into an
    // error.
    ASSERT_EQ(
        ::send(flood.Get(), block.constData(), static_cast<size_t>(block.size()), MSG_NOSIGNAL),
        block.size());
    EXPECT_TRUE(WaitFor([&] { return IsClosedByServer(flood); }));
    // The one real-time wait of these tests: a peer that says nothing is dropped in time.
    const CSocketFd silent = ConnectTo(m_strPath);
    EXPECT_TRUE(WaitFor([&] { return IsClosedByServer(silent); }));
    EXPECT_TRUE(m_arrRequests.empty());
    EXPECT_EQ(Ask("after").reply, "re: after");
}

// A window that is ending may still take a connection and then close it: the later start
// hears that it went, rather than a failure, and tries again.
TEST_F(InstanceChannel, AListenerThatEndsWithoutAnAnswerIsGone) {
    const CSocketFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const std::optional<sockaddr_un> address = SocketAddress(m_strPath);
    ASSERT_EQ(
        ::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    ASSERT_EQ(::listen(listener.Get(), 4), 0);
    // The accepted descriptor is closed as soon as it is made, whether or not the request has
    // come. The client may therefore meet an end of stream, a reset or a failed send, and each has
    // to count as Gone.
    std::thread ending(
        [&] { const CSocketFd peer(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC)); });
    const InstanceAnswer answer = AskInstance(m_strPath, "status", 5000);
    ending.join();
    EXPECT_EQ(answer.outcome, InstanceAnswer::Outcome::Gone);
}

TEST_F(InstanceChannel, NothingFromAnotherUserIsHeard) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    CInstanceServer server(Echo());
    ASSERT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    // Open to everyone here, so that only the server's own check stands in the way.
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(m_strPath).constData(), 0777), 0);
    const std::optional<sockaddr_un> address = SocketAddress(m_strPath);
    const pid_t child = ::fork();
    // The group is changed before the user, since after giving up root the process may no longer
    // change its group. _exit skips the exit handlers and buffer flushes copied from the parent.
    if (child == 0) {
        // Plain system calls only, in the copy of a threaded process.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) {
            ::_exit(3);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
            ::_exit(4);
        }
        const char request[] = "{\"command\":\"stop\"}\n";
        (void)::send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
        // Closed, or reset for the request left unread: either way no answer.
        char c = 0;
        ::_exit(::recv(fd, &c, 1, 0) <= 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int nStatus = 0;
    // The child waits in recv until the server acts, so a blocking waitpid would leave both
    // waiting for ever; WNOHANG lets the events run between looks.
    ASSERT_TRUE(WaitFor([&] {
        QCoreApplication::processEvents();
        return ::waitpid(child, &nStatus, WNOHANG) == child;
    }));
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 0)
        << "1: the peer was answered; 3, 4: it could not become another user or connect";
    EXPECT_TRUE(m_arrRequests.empty());
}

TEST(InstanceSocketPath, OnlyInAPrivateFolderOfOurOwnAndOnePerSettingsFolder) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
    const QString strA =
        InstanceSocketPath(dir.path(), QStringLiteral("/home/a/.local/share/vorlane"));
    EXPECT_TRUE(strA.startsWith(dir.path() + "/vorlane-")) << strA.toStdString();
    EXPECT_TRUE(strA.endsWith(".socket"));
    EXPECT_EQ(InstanceSocketPath(dir.path(), QStringLiteral("/home/a/.local/share/vorlane")), strA);
    EXPECT_NE(InstanceSocketPath(dir.path(), QStringLiteral("/opt/vorlane")), strA);
    EXPECT_TRUE(InstanceSocketPath(QString(), QStringLiteral("/x")).isEmpty());
    EXPECT_TRUE(InstanceSocketPath(QStringLiteral("relative"), QStringLiteral("/x")).isEmpty());
    EXPECT_TRUE(InstanceSocketPath(dir.filePath(QStringLiteral("missing")), QStringLiteral("/x"))
                    .isEmpty());
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(InstanceSocketPath(file.fileName(), QStringLiteral("/x")).isEmpty());
    // A Unix socket path has 108 bytes on Linux. Here the folder name with its slash takes 101,
    // "/vorlane-" 9 and ".socket" 7, which is 117 before the temporary folder is even counted.
    const QString strDeep = dir.path() + '/' + QString(100, 'd');
    ASSERT_EQ(::mkdir(QFile::encodeName(strDeep).constData(), 0700), 0);
    EXPECT_TRUE(InstanceSocketPath(strDeep, QStringLiteral("/x")).isEmpty()) << "too long";
    // Access for the group alone, for others alone, and for everyone: any of them makes the folder
    // unfit.
    for (const mode_t nMode : {0750, 0705, 0777}) {
        ASSERT_EQ(::chmod(path.constData(), nMode), 0);
        EXPECT_TRUE(InstanceSocketPath(dir.path(), QStringLiteral("/x")).isEmpty()) << nMode;
    }
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
    // The mode is back at 0700, so only the owner can be the reason for the refusal. Giving a
    // folder away takes root, and it is taken back afterwards.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
        EXPECT_TRUE(InstanceSocketPath(dir.path(), QStringLiteral("/x")).isEmpty()) << "not ours";
        ASSERT_EQ(::chown(path.constData(), 0, 0), 0);
    }
}

}  // namespace
