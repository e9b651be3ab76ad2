#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "platform/instance_client.h"
#include "platform/instance_server.h"
#include "platform/instance_socket.h"
#include "wait_for.h"
#include "waiting_in.h"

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

// A socket bound at strPath and listening with room for nBacklog waiting peers, which nobody
// accepts unless the test does.
CSocketFd ListenAt(const QString& strPath, int nBacklog) {
    CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const std::optional<sockaddr_un> address = SocketAddress(strPath);
    EXPECT_EQ(::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    EXPECT_EQ(::listen(fd.Get(), nBacklog), 0);
    return fd;
}

// Which file is at strPath, without following a link.
std::pair<dev_t, ino_t> FileAt(const QString& strPath) {
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(strPath).constData(), &info), 0) << strPath.toStdString();
    return {info.st_dev, info.st_ino};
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

// A line of exactly the longest length is answered; one byte more and the peer is let go
// unanswered, however the line reached the server.
TEST_F(InstanceChannel, ARequestLineIsHeardUpToItsLimitExactly) {
    CInstanceServer server(Echo());
    ASSERT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    const struct {
        qsizetype nLength;
        bool bAnswered;
    } cases[] = {
        {CInstanceServer::kLongestRequest, true},
        {CInstanceServer::kLongestRequest + 1, false},
        {68000, false},
    };
    for (const auto& test : cases) {
        m_arrRequests.clear();
        const QByteArray request(test.nLength, 'x');
        const InstanceAnswer answer = Ask(request);
        EXPECT_EQ(answer.outcome == InstanceAnswer::Outcome::Answered, test.bAnswered)
            << test.nLength;
        EXPECT_EQ(m_arrRequests.size(), test.bAnswered ? 1u : 0u) << test.nLength;
    }
    EXPECT_EQ(Ask("after").reply, "re: after");
}

// Out of descriptors, a waiting peer cannot be taken and leaves the socket readable: the
// server stops looking for a moment, rather than being woken for the peer over and over at
// full speed, and takes the peers once descriptors are free again.
TEST_F(InstanceChannel, OutOfDescriptorsTheServerPausesRatherThanSpins) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers test whether memory may be read through a pipe, which a process out of
    // descriptors cannot make: every member call then reads as one on a broken object.
    GTEST_SKIP() << "the sanitizers need descriptors of their own; the release build runs this";
#endif
    CInstanceServer server(Echo());
    ASSERT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    std::vector<CSocketFd> silent;
    for (int i = 0; i < 8; ++i) {
        silent.push_back(ConnectTo(m_strPath));
    }
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<CSocketFd> fillers;
    for (;;) {
        CSocketFd filler(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        if (!filler.IsValid()) {
            break;
        }
        fillers.push_back(std::move(filler));
    }
    const int nOpenError = errno;
    // The loop's turns while a timer runs its course: a server that spins takes thousands, one
    // that pauses a couple for each pause.
    constexpr int kWatchMs = 5 * CInstanceServer::kOutOfDescriptorsPauseMs;
    bool bWatched = false;
    QTimer::singleShot(kWatchMs, [&] { bWatched = true; });
    int nTurns = 0;
    while (!bWatched) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        ++nTurns;
    }
    fillers.clear();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_EQ(nOpenError, EMFILE);
    EXPECT_LE(nTurns, 3 * (kWatchMs / CInstanceServer::kOutOfDescriptorsPauseMs) + 3);
    // The peers that waited meanwhile are taken: the last of them is answered.
    EXPECT_EQ(Ask("after").reply, "re: after");
}

// Peers that say nothing are heard only so many at a time, the rest left queued, so that they
// cannot take every descriptor of the window; once they have been let go, the queue is heard.
TEST_F(InstanceChannel, OnlySoManyPeersAreHeardAtOnce) {
    CInstanceServer server(Echo(), 200);
    ASSERT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Listening);
    const std::optional<sockaddr_un> address = SocketAddress(m_strPath);
    std::vector<CSocketFd> silent;
    // Each one is taken at once by the loop's turn after it, until the server takes no more and
    // the queue fills.
    while (silent.size() < 4 * CInstanceServer::kMostPeers) {
        CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
            0) {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        silent.push_back(std::move(fd));
        QCoreApplication::processEvents();
    }
    EXPECT_GT(silent.size(), static_cast<std::size_t>(CInstanceServer::kMostPeers));
    EXPECT_LT(silent.size(), static_cast<std::size_t>(2 * CInstanceServer::kMostPeers));
    EXPECT_EQ(Ask("after").reply, "re: after");
    EXPECT_EQ(m_arrRequests.size(), 1u);
}

// A window that is busy for a moment lets its queue fill; a start that asks meanwhile waits for
// room within its time, rather than giving up at once, and a queue that stays full is a window
// that did not answer, not a missing one.
TEST_F(InstanceChannel, AFullQueueIsWaitedForWithinTheTime) {
    const CSocketFd listener = ListenAt(m_strPath, 0);
    const std::optional<sockaddr_un> address = SocketAddress(m_strPath);
    std::vector<CSocketFd> queued;
    for (;;) {
        CSocketFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) !=
            0) {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        queued.push_back(std::move(fd));
    }
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(AskInstance(m_strPath, "status", 200).outcome, InstanceAnswer::Outcome::Failed);

    std::atomic<pid_t> nThread = 0;
    std::future<InstanceAnswer> answer = std::async(std::launch::async, [&] {
        nThread = ::gettid();
        return AskInstance(m_strPath, "status", 20000);
    });
    // Room is made only once the start has found the queue full and waits for it.
    ASSERT_TRUE(WaitFor([&] {
        return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
               WaitingIn(nThread) == SYS_connect;
    }));
    ASSERT_NE(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the start gave up on a full queue";
    for (std::size_t i = 0; i < queued.size(); ++i) {
        const CSocketFd taken(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        ASSERT_TRUE(taken.IsValid());
    }
    pollfd item{listener.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&item, 1, 20000), 1) << "the start did not come once there was room";
    const CSocketFd peer(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(peer.IsValid());
    QByteArray request;
    char c = 0;
    while (::recv(peer.Get(), &c, 1, 0) == 1 && c != '\n') {
        request.append(c);
    }
    EXPECT_EQ(request, "status");
    ASSERT_EQ(::send(peer.Get(), "ok\n", 3, MSG_NOSIGNAL), 3);
    const InstanceAnswer got = answer.get();
    EXPECT_EQ(got.outcome, InstanceAnswer::Outcome::Answered);
    EXPECT_EQ(got.reply, "ok");
}

// What is not a socket of this user at the path is neither followed, nor told anything, nor
// removed, nor taken for no window at all: nobody could listen there.
TEST_F(InstanceChannel, WhatIsNotOurSocketIsLeftAloneAndSaidToBeUnusable) {
    // The window of another folder, which a link at this folder's path leads to.
    std::vector<QByteArray> arrOtherRequests;
    CInstanceServer other([&](const QByteArray& request) {
        arrOtherRequests.push_back(request);
        return QByteArray("other");
    });
    const QString strOther = m_dir.filePath(QStringLiteral("other.socket"));
    ASSERT_EQ(other.Listen(strOther), CInstanceServer::ListenResult::Listening);
    const QByteArray path = QFile::encodeName(m_strPath);
    const struct {
        const char* pName;
        std::function<void()> fnMake;
        const char* pWhy;
    } cases[] = {
        {"a link to nothing",
         [&] { ASSERT_EQ(::symlink("/nonexistent/vorlane.socket", path.constData()), 0); },
         "is a symbolic link"},
        {"a link to another folder's socket",
         [&] {
             ASSERT_EQ(::symlink(QFile::encodeName(strOther).constData(), path.constData()), 0);
         },
         "is a symbolic link"},
        {"a folder", [&] { ASSERT_EQ(::mkdir(path.constData(), 0700), 0); }, "is a folder"},
        {"a file",
         [&] {
             QFile file(m_strPath);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("kept");
         },
         "is not a socket"},
        {"another user's socket",
         [&] {
             if (::geteuid() == 0) {
                 (void)ListenAt(m_strPath, 4);
                 ASSERT_EQ(::lchown(path.constData(), 65534, 65534), 0);
             }
         },
         "is another user's socket"},
    };
    for (const auto& test : cases) {
        test.fnMake();
        if (!QFileInfo::exists(m_strPath) && !QFileInfo(m_strPath).isSymLink()) {
            continue;  // another user's socket needs root to make
        }
        const std::pair<dev_t, ino_t> before = FileAt(m_strPath);
        const InstanceAnswer answer = Ask("status");
        EXPECT_EQ(answer.outcome, InstanceAnswer::Outcome::Unusable) << test.pName;
        EXPECT_EQ(answer.strWhyUnusable, m_strPath + ' ' + test.pWhy) << test.pName;
        {
            CInstanceServer server(Echo());
            EXPECT_EQ(server.Listen(m_strPath), CInstanceServer::ListenResult::Failed)
                << test.pName;
        }
        EXPECT_EQ(FileAt(m_strPath), before) << test.pName;
        QFile file(m_strPath);
        if (file.open(QIODevice::ReadOnly) && QFileInfo(m_strPath).isFile()) {
            EXPECT_EQ(file.readAll(), "kept");
        }
        ASSERT_TRUE(::unlink(path.constData()) == 0 || ::rmdir(path.constData()) == 0);
    }
    EXPECT_TRUE(arrOtherRequests.empty());
    EXPECT_TRUE(m_arrRequests.empty());
}

// Of two starts that find a dead socket, one replaces it while holding the lock beside it; the
// other, which found the lock taken, waits and then finds the live socket there, which it
// leaves alone, rather than removing it as the dead one it had seen.
TEST_F(InstanceChannel, ADeadSocketIsReplacedByOneStartAndTheOthersLeaveItBe) {
    {
        CSocketFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
        const std::optional<sockaddr_un> address = SocketAddress(m_strPath);
        ASSERT_EQ(
            ::bind(dead.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)), 0);
    }
    // The first start, which the test plays: it holds the lock while it replaces the socket.
    CSocketFd lock(::open(QFile::encodeName(CInstanceServer::LockPath(m_strPath)).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(lock.Get(), LOCK_EX), 0);
    const pid_t nMainThread = ::gettid();
    std::atomic<bool> bListened = false;
    CSocketFd live;
    std::thread first([&] {
        while (!bListened && WaitingIn(nMainThread) != SYS_flock) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!bListened) {
            ASSERT_EQ(::unlink(QFile::encodeName(m_strPath).constData()), 0);
            live = ListenAt(m_strPath, 4);
        }
        lock = CSocketFd();
    });
    CInstanceServer second(Echo());
    const CInstanceServer::ListenResult result = second.Listen(m_strPath);
    bListened = true;
    first.join();
    EXPECT_EQ(result, CInstanceServer::ListenResult::Taken);
    ASSERT_TRUE(live.IsValid());
    const CSocketFd probe = ConnectTo(m_strPath);
    EXPECT_TRUE(probe.IsValid());
    const CSocketFd accepted(::accept4(live.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    EXPECT_TRUE(accepted.IsValid()) << "the live socket was removed";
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

// Each folder that cannot hold the socket says why, so that a command can tell the user that
// it reached no window rather than that none is open.
TEST(InstanceSocketPath, OnlyInAPrivateFolderOfOurOwnAndOnePerSettingsFolder) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
    QString strWhyNone = QStringLiteral("unset");
    const QString strA =
        InstanceSocketPath(dir.path(), QStringLiteral("/home/a/.local/share/vorlane"), &strWhyNone);
    EXPECT_TRUE(strA.startsWith(dir.path() + "/vorlane-")) << strA.toStdString();
    EXPECT_TRUE(strA.endsWith(".socket"));
    EXPECT_TRUE(strWhyNone.isEmpty());
    EXPECT_EQ(InstanceSocketPath(dir.path(), QStringLiteral("/home/a/.local/share/vorlane")), strA);
    EXPECT_NE(InstanceSocketPath(dir.path(), QStringLiteral("/opt/vorlane")), strA);

    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString strDeep = dir.path() + '/' + QString(100, 'd');
    ASSERT_EQ(::mkdir(QFile::encodeName(strDeep).constData(), 0700), 0);
    // The runtime folder, how it is set up, and what is said of it.
    const struct {
        QString strRuntimeDir;
        mode_t nMode;
        uid_t nOwner;
        const char* pWhy;
    } cases[] = {
        {QString(), 0700, 0, "no runtime folder is set (XDG_RUNTIME_DIR)"},
        {QStringLiteral("relative"), 0700, 0, "is not an absolute path"},
        {dir.filePath(QStringLiteral("missing")), 0700, 0, "cannot be used"},
        {file.fileName(), 0700, 0, "is not a folder"},
        {strDeep, 0700, 0, "has too long a path for a socket"},
        {dir.path(), 0750, 0, "is open to other users"},
        {dir.path(), 0705, 0, "is open to other users"},
        {dir.path(), 0777, 0, "is open to other users"},
        {dir.path(), 0700, 65534, "belongs to another user"},
    };
    for (const auto& test : cases) {
        if (test.nOwner != 0 && ::geteuid() != 0) {
            continue;  // needs root to give the folder away
        }
        ASSERT_EQ(::chmod(path.constData(), test.nMode), 0);
        ASSERT_EQ(::chown(path.constData(), test.nOwner == 0 ? ::geteuid() : test.nOwner,
                          static_cast<gid_t>(-1)),
                  0);
        strWhyNone.clear();
        EXPECT_TRUE(
            InstanceSocketPath(test.strRuntimeDir, QStringLiteral("/x"), &strWhyNone).isEmpty())
            << test.pWhy;
        EXPECT_TRUE(strWhyNone.contains(QLatin1String(test.pWhy))) << strWhyNone.toStdString();
        EXPECT_TRUE(test.strRuntimeDir.isEmpty() || strWhyNone.contains(test.strRuntimeDir))
            << strWhyNone.toStdString();
    }
    ASSERT_EQ(::chown(path.constData(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(path.constData(), 0700), 0);
}

}  // namespace
