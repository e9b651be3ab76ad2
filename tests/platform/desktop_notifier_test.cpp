#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/dbus_notifier.h"
#include "test_files.h"
#include "test_paths.h"
#include "wait_for.h"

namespace {

using Notice = IDesktopNotifier::Notice;

const QString kAppName = QStringLiteral("Vorlane");
const QString kDesktopEntry = QStringLiteral("org.example.Vorlane");

Notice MakeNotice(const QString& strSummary, QStringList actions = {}, bool bCritical = false) {
    return Notice{strSummary, QStringLiteral("Time is up"), std::move(actions), bCritical};
}

// A bus of the test's own at a socket path, with no services to start on demand: a name no one
// owns stays unowned, whatever the machine has installed.
class CTestBus {
  public:
    explicit CTestBus(QString strSocket) : m_strSocket(std::move(strSocket)) {}
    ~CTestBus() { Stop(); }
    CTestBus(const CTestBus&) = delete;
    CTestBus& operator=(const CTestBus&) = delete;

    bool Start() {
        const QString strConfig = m_strSocket + QStringLiteral(".conf");
        const QString strContent = QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)");
        if (!WriteWholeFile(strConfig, strContent.arg(m_strSocket).toUtf8())) {
            return false;
        }
        m_pDaemon = std::make_unique<QProcess>();
        // It says it cannot raise its file limit, which a test does not mind.
        m_pDaemon->setStandardErrorFile(QProcess::nullDevice());
        m_pDaemon->start(QStringLiteral("dbus-daemon"),
                         {QStringLiteral("--config-file=") + strConfig, QStringLiteral("--nofork"),
                          QStringLiteral("--print-address")});
        // It prints its address once it listens.
        while (!m_pDaemon->canReadLine()) {
            if (!m_pDaemon->waitForReadyRead(20000)) {
                return false;
            }
        }
        return true;
    }
    void Stop() {
        if (!m_pDaemon) {
            return;
        }
        m_pDaemon->kill();
        m_pDaemon->waitForFinished();
        m_pDaemon.reset();
        QFile::remove(m_strSocket);
    }
    QString Address() const { return QStringLiteral("unix:path=") + m_strSocket; }
    const QString& SocketPath() const { return m_strSocket; }

  private:
    QString m_strSocket;
    std::unique_ptr<QProcess> m_pDaemon;
};

sockaddr_un SocketAddress(const QString& strPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(strPath);
    std::memcpy(address.sun_path, path.constData(),
                std::min(sizeof(address.sun_path) - 1, static_cast<size_t>(path.size())));
    return address;
}

bool SendAll(int fd, const char* pData, size_t nSize) {
    while (nSize > 0) {
        const ssize_t nSent = ::send(fd, pData, nSize, MSG_NOSIGNAL);
        if (nSent <= 0) {
            return false;
        }
        pData += nSent;
        nSize -= static_cast<size_t>(nSent);
    }
    return true;
}

// A bus address whose listener lets peers connect and answers none of them, as a bus that has
// stopped answering, until it is opened: from then on it passes each peer on to the bus behind
// it, both ways.
class CBusGate {
  public:
    explicit CBusGate(QString strPath) : m_strPath(std::move(strPath)) {
        m_nListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const sockaddr_un address = SocketAddress(m_strPath);
        EXPECT_EQ(::bind(m_nListenFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)),
                  0);
        EXPECT_EQ(::listen(m_nListenFd, 8), 0);
    }
    ~CBusGate() { HangUp(); }
    CBusGate(const CBusGate&) = delete;
    CBusGate& operator=(const CBusGate&) = delete;

    QString Address() const { return QStringLiteral("unix:path=") + m_strPath; }

    // The peers that have connected and begun to authenticate, none of them answered.
    int SpokenPeers() {
        ReadPeers();
        int nSpoken = 0;
        for (const SPeer& peer : m_arrPeers) {
            nSpoken += peer.heard.isEmpty() ? 0 : 1;
        }
        return nSpoken;
    }
    // The peers whose end is still open: a client that gave up would have closed its own.
    int OpenPeers() {
        ReadPeers();
        int nOpen = 0;
        for (const SPeer& peer : m_arrPeers) {
            nOpen += peer.bClosed ? 0 : 1;
        }
        return nOpen;
    }

    // Passes the peers waiting, and any later, on to the bus listening at strBusPath.
    void Open(const QString& strBusPath) {
        ReadPeers();
        int pipeFds[2];
        ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        m_nStopFd = pipeFds[1];
        m_relay = std::thread(Relay, m_nListenFd, std::exchange(m_arrPeers, {}),
                              SocketAddress(strBusPath), pipeFds[0]);
    }

    // Closes every peer's connection and the listener: a peer waiting reads the end.
    void HangUp() {
        if (m_relay.joinable()) {
            const char c = 0;
            EXPECT_EQ(::write(m_nStopFd, &c, 1), 1);
            m_relay.join();
            ::close(m_nStopFd);
        }
        for (const SPeer& peer : m_arrPeers) {
            ::close(peer.nFd);
        }
        m_arrPeers.clear();
        if (m_nListenFd >= 0) {
            ::close(m_nListenFd);
            m_nListenFd = -1;
            QFile::remove(m_strPath);
        }
    }

  private:
    struct SPeer {
        int nFd = -1;
        QByteArray heard;
        bool bClosed = false;
    };

    void ReadPeers() {
        for (;;) {
            const int nFd = ::accept4(m_nListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (nFd < 0) {
                break;
            }
            m_arrPeers.push_back(SPeer{nFd, {}, false});
        }
        for (SPeer& peer : m_arrPeers) {
            char buffer[4096];
            ssize_t nRead = 0;
            while (!peer.bClosed && (nRead = ::recv(peer.nFd, buffer, sizeof(buffer), 0)) != 0) {
                if (nRead < 0) {
                    peer.bClosed = errno != EAGAIN && errno != EINTR;
                    break;
                }
                peer.heard.append(buffer, nRead);
            }
            peer.bClosed = peer.bClosed || nRead == 0;
        }
    }

    static void Relay(int nListenFd, std::vector<SPeer> arrPeers, sockaddr_un busAddress,
                      int nStopFd) {
        struct SPair {
            int nClient;
            int nBus;
        };
        std::vector<SPair> arrPairs;
        const auto join = [&](int nClient, const QByteArray& heard) {
            const int nBus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::fcntl(nClient, F_SETFL, ::fcntl(nClient, F_GETFL) & ~O_NONBLOCK);
            if (::connect(nBus, reinterpret_cast<const sockaddr*>(&busAddress),
                          sizeof(busAddress)) != 0 ||
                !SendAll(nBus, heard.constData(), static_cast<size_t>(heard.size()))) {
                ::close(nBus);
                ::close(nClient);
                return;
            }
            arrPairs.push_back(SPair{nClient, nBus});
        };
        for (const SPeer& peer : arrPeers) {
            if (peer.bClosed) {
                ::close(peer.nFd);
            } else {
                join(peer.nFd, peer.heard);
            }
        }
        for (;;) {
            std::vector<pollfd> arrPolled{{nStopFd, POLLIN, 0}, {nListenFd, POLLIN, 0}};
            for (const SPair& pair : arrPairs) {
                arrPolled.push_back({pair.nClient, POLLIN, 0});
                arrPolled.push_back({pair.nBus, POLLIN, 0});
            }
            if (::poll(arrPolled.data(), arrPolled.size(), -1) < 0) {
                continue;
            }
            if (arrPolled[0].revents != 0) {
                break;
            }
            if ((arrPolled[1].revents & POLLIN) != 0) {
                const int nClient = ::accept4(nListenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (nClient >= 0) {
                    join(nClient, {});
                }
            }
            std::vector<SPair> arrKept;
            for (size_t i = 0; i < arrPairs.size(); ++i) {
                const SPair& pair = arrPairs[i];
                bool bOpen = true;
                for (const auto& [nFrom, nTo, revents] :
                     {std::tuple{pair.nClient, pair.nBus, arrPolled[2 + 2 * i].revents},
                      std::tuple{pair.nBus, pair.nClient, arrPolled[3 + 2 * i].revents}}) {
                    if (!bOpen || revents == 0) {
                        continue;
                    }
                    char buffer[65536];
                    const ssize_t nRead = ::recv(nFrom, buffer, sizeof(buffer), 0);
                    bOpen = nRead > 0 && SendAll(nTo, buffer, static_cast<size_t>(nRead));
                }
                if (bOpen) {
                    arrKept.push_back(pair);
                } else {
                    ::close(pair.nClient);
                    ::close(pair.nBus);
                }
            }
            arrPairs = std::move(arrKept);
        }
        for (const SPair& pair : arrPairs) {
            ::close(pair.nClient);
            ::close(pair.nBus);
        }
        ::close(nStopFd);
    }

    QString m_strPath;
    int m_nListenFd = -1;
    std::vector<SPeer> m_arrPeers;
    std::thread m_relay;
    int m_nStopFd = -1;
};

// The notifiers' bus threads alive in this process, by the name they give themselves.
int NoticeThreads() {
    int nThreads = 0;
    for (const QString& strTask :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(strTask));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "vorlane-notices") {
            ++nThreads;
        }
    }
    return nThreads;
}

// What Qt printed meanwhile, from any thread.
std::mutex g_messagesMutex;
QStringList g_arrMessages;

void RecordMessage(QtMsgType /*type*/, const QMessageLogContext& /*context*/,
                   const QString& strMessage) {
    std::lock_guard lock(g_messagesMutex);
    g_arrMessages.append(strMessage);
}

class DbusNotifier : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_bus.Start());
        {
            std::lock_guard lock(g_messagesMutex);
            g_arrMessages.clear();
        }
        m_previousHandler = qInstallMessageHandler(RecordMessage);
    }
    void TearDown() override {
        if (m_pServer) {
            StopServer();
        }
        qInstallMessageHandler(m_previousHandler);
        // Nothing the notifier meets, whether servers that fail, say nothing or are not there,
        // is printed.
        std::lock_guard lock(g_messagesMutex);
        EXPECT_EQ(g_arrMessages, QStringList());
    }

    std::unique_ptr<CDbusNotifier> MakeNotifier(const QString& strAddress) {
        auto pNotifier = std::make_unique<CDbusNotifier>(kAppName, kDesktopEntry, kDesktopEntry,
                                                         nullptr, strAddress);
        QObject::connect(pNotifier.get(), &IDesktopNotifier::ActionInvoked, pNotifier.get(),
                         [this](const QString& strKey, const QString& strToken) {
                             m_arrActions.emplace_back(strKey, strToken);
                         });
        return pNotifier;
    }
    std::unique_ptr<CDbusNotifier> MakeNotifier() { return MakeNotifier(m_bus.Address()); }

    // A server on the test's bus that writes what it is called with to a log of its own.
    bool StartServer(const QStringList& arrOptions = {}, const CTestBus* pBus = nullptr) {
        m_strLog = m_dir.filePath(QStringLiteral("calls-%1.jsonl").arg(++m_nServers));
        m_pServer = std::make_unique<QProcess>();
        m_pServer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_pServer->start(
            QStringLiteral("/usr/bin/python3"),
            QStringList{PathIn(kSourceDir, "/tests/fixtures/notification_server.py"), m_strLog,
                        QStringLiteral("--address"), (pBus != nullptr ? pBus : &m_bus)->Address()} +
                arrOptions);
        while (!m_pServer->canReadLine()) {
            if (!m_pServer->waitForReadyRead(20000)) {
                return false;
            }
        }
        return m_pServer->readLine().trimmed() == "ready";
    }
    void StopServer() {
        m_pServer->terminate();
        m_pServer->waitForFinished();
        m_pServer.reset();
    }
    // Through the server's control interface, as a shell test does it.
    bool Control(const QString& strMethod, const QStringList& arrArguments,
                 const CTestBus* pBus = nullptr) {
        QProcess gdbus;
        gdbus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gdbus.setStandardOutputFile(QProcess::nullDevice());
        gdbus.start(
            QStringLiteral("gdbus"),
            QStringList{
                QStringLiteral("call"), QStringLiteral("--address"),
                (pBus != nullptr ? pBus : &m_bus)->Address(), QStringLiteral("--dest"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("--object-path"),
                QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("--method"),
                QStringLiteral("org.example.NotificationControl.") + strMethod} +
                arrArguments);
        return gdbus.waitForFinished(20000) && gdbus.exitStatus() == QProcess::NormalExit &&
               gdbus.exitCode() == 0;
    }
    bool Invoke(qint64 nId, const QString& strKey, const QString& strToken = QString()) {
        return Control(QStringLiteral("Invoke"),
                       {QString::number(nId), Quoted(strKey), Quoted(strToken)});
    }
    static QString Quoted(const QString& str) {
        return QLatin1Char('\'') + str + QLatin1Char('\'');
    }

    // The calls the current server has had, complete lines only.
    std::vector<QJsonObject> Calls() const {
        std::vector<QJsonObject> arrCalls;
        for (const QByteArray& line : ReadWholeFile(m_strLog).split('\n')) {
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            if (!call.isEmpty()) {
                arrCalls.push_back(call);
            }
        }
        return arrCalls;
    }
    bool WaitForCalls(size_t nCalls) {
        return WaitFor([&] { return Calls().size() >= nCalls; });
    }
    // The calls from the nFrom-th on, up to a notice shown to end them: wishes are acted on in
    // turn, so that anything still to be sent goes before it.
    std::vector<QJsonObject> CallsUpToTheEnd(CDbusNotifier& notifier, size_t nFrom) {
        notifier.Show(MakeNotice(QStringLiteral("end")));
        std::vector<QJsonObject> arrCalls;
        EXPECT_TRUE(WaitFor([&] {
            arrCalls = Calls();
            return !arrCalls.empty() && arrCalls.back()[QStringLiteral("summary")] == "end";
        }));
        if (arrCalls.size() <= nFrom) {
            return {};
        }
        return std::vector<QJsonObject>(arrCalls.begin() + static_cast<std::ptrdiff_t>(nFrom),
                                        arrCalls.end() - 1);
    }
    // The notices the server showed after the last call it had, by summary.
    QStringList OnScreen() const {
        const std::vector<QJsonObject> arrCalls = Calls();
        QStringList arrShown;
        if (!arrCalls.empty()) {
            for (const QJsonValue& notice : arrCalls.back()[QStringLiteral("open")].toArray()) {
                arrShown.append(notice.toArray().at(1).toString());
            }
        }
        return arrShown;
    }

    // Proof that this thread's event loop runs: an event queued now is handled.
    static bool LoopRuns() {
        bool bHandled = false;
        QObject context;
        QMetaObject::invokeMethod(
            &context, [&bHandled] { bHandled = true; }, Qt::QueuedConnection);
        return WaitFor([&] { return bHandled; });
    }

    QTemporaryDir m_dir;
    CTestBus m_bus{m_dir.filePath(QStringLiteral("bus"))};
    std::unique_ptr<QProcess> m_pServer;
    QString m_strLog;
    int m_nServers = 0;
    std::vector<std::pair<QString, QString>> m_arrActions;
    QtMessageHandler m_previousHandler = nullptr;
};

// Compact for the comparisons below: "Notify summary replaces" or "CloseNotification id".
QString Brief(const QJsonObject& call) {
    if (call[QStringLiteral("method")] == "Notify") {
        return QStringLiteral("Notify %1 %2")
            .arg(call[QStringLiteral("summary")].toString())
            .arg(call[QStringLiteral("replaces_id")].toInteger());
    }
    return QStringLiteral("%1 %2")
        .arg(call[QStringLiteral("method")].toString())
        .arg(call[QStringLiteral("id")].toInteger());
}
QStringList Brief(const std::vector<QJsonObject>& arrCalls) {
    QStringList arrBrief;
    for (const QJsonObject& call : arrCalls) {
        arrBrief.append(Brief(call));
    }
    return arrBrief;
}

TEST_F(DbusNotifier, TheNoticeReachesTheServerAsTheDesktopReadsIt) {
    struct SCase {
        const char* szName;
        Notice notice;
        int nUrgency;
        int nExpireTimeout;
        bool bBySessionBus;
    };
    const SCase cases[] = {
        {"plain", MakeNotice(QStringLiteral("Tea")), 1, -1, false},
        {"critical, with actions in order",
         MakeNotice(QStringLiteral("Tea"),
                    {QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("snooze"),
                     QStringLiteral("+5 min")},
                    true),
         2, 0, false},
        {"on the session bus, by default", MakeNotice(QStringLiteral("Tea")), 1, -1, true},
    };
    ASSERT_TRUE(StartServer());
    const QByteArray previousSession = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    size_t nCalls = 0;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.szName);
        if (test.bBySessionBus) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.Address().toUtf8());
        }
        std::unique_ptr<CDbusNotifier> pNotifier =
            test.bBySessionBus ? MakeNotifier(QString()) : MakeNotifier();
        pNotifier->Show(test.notice);
        ASSERT_TRUE(WaitForCalls(++nCalls));
        const QJsonObject call = Calls().back();
        EXPECT_EQ(call[QStringLiteral("method")], "Notify");
        EXPECT_EQ(call[QStringLiteral("app_name")], kAppName);
        EXPECT_EQ(call[QStringLiteral("app_icon")], kDesktopEntry);
        EXPECT_EQ(call[QStringLiteral("replaces_id")], 0);
        EXPECT_EQ(call[QStringLiteral("summary")], test.notice.strSummary);
        EXPECT_EQ(call[QStringLiteral("body")], test.notice.strBody);
        EXPECT_EQ(call[QStringLiteral("actions")].toVariant().toStringList(), test.notice.actions);
        const QJsonObject hints = call[QStringLiteral("hints")].toObject();
        EXPECT_EQ(hints[QStringLiteral("desktop-entry")].toObject(),
                  QJsonObject({{QStringLiteral("type"), QStringLiteral("s")},
                               {QStringLiteral("value"), kDesktopEntry}}));
        // A byte: a server that reads the urgency as a byte ignores it as anything else.
        EXPECT_EQ(hints[QStringLiteral("urgency")].toObject(),
                  QJsonObject({{QStringLiteral("type"), QStringLiteral("y")},
                               {QStringLiteral("value"), test.nUrgency}}));
        EXPECT_EQ(call[QStringLiteral("expire_timeout")], test.nExpireTimeout);
        if (previousSession.isNull()) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        } else {
            qputenv("DBUS_SESSION_BUS_ADDRESS", previousSession);
        }
    }
}

TEST_F(DbusNotifier, ASecondShowReplacesTheFirstAndWithdrawTakesItBack) {
    struct SCase {
        const char* szName;
        QStringList arrServer;
        QStringList arrCalls;
    };
    const SCase cases[] = {
        {"in place",
         {},
         {"Notify first 0", "Notify second 1", "CloseNotification 1", "Notify end 0"}},
        // The first is taken back as soon as the second has come.
        {"by a server that gives the second an id of its own",
         {QStringLiteral("--new-ids")},
         {"Notify first 0", "Notify second 1", "CloseNotification 1", "CloseNotification 2",
          "Notify end 0"}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.szName);
        ASSERT_TRUE(StartServer(test.arrServer));
        std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier();
        pNotifier->Show(MakeNotice(QStringLiteral("first")));
        ASSERT_TRUE(WaitForCalls(1));
        pNotifier->Show(MakeNotice(QStringLiteral("second")));
        EXPECT_TRUE(WaitFor([&] { return OnScreen() == QStringList{QStringLiteral("second")}; }));
        pNotifier->Withdraw();
        EXPECT_TRUE(WaitFor([&] { return OnScreen().isEmpty(); }));
        // Nothing is left to take back, and the next notice is a new one.
        pNotifier->Withdraw();
        CallsUpToTheEnd(*pNotifier, 0);
        EXPECT_EQ(Brief(Calls()), test.arrCalls);
        EXPECT_EQ(OnScreen(), QStringList{QStringLiteral("end")});
        StopServer();
    }
}

TEST_F(DbusNotifier, WishesMadeWhileTheReplyIsOnItsWayAreHonouredWhenItComes) {
    // Each wish after "A" is made while the server holds its reply to A's Notify.
    struct SCase {
        QStringList arrWishes;  // a summary to show, or "-" to withdraw
        QStringList arrCalls;
    };
    const SCase cases[] = {
        {{"-"}, {"Notify A 0", "CloseNotification 1"}},
        {{"B", "C"}, {"Notify A 0", "Notify C 1"}},
        {{"-", "B"}, {"Notify A 0", "Notify B 1"}},
        {{"B", "-"}, {"Notify A 0", "CloseNotification 1"}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.arrWishes.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(StartServer({QStringLiteral("--hold")}));
        std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier();
        pNotifier->Show(MakeNotice(QStringLiteral("A")));
        ASSERT_TRUE(WaitForCalls(1));
        for (const QString& strWish : test.arrWishes) {
            if (strWish == "-") {
                pNotifier->Withdraw();
            } else {
                pNotifier->Show(MakeNotice(strWish));
            }
        }
        ASSERT_TRUE(Control(QStringLiteral("Release"), {}));
        ASSERT_TRUE(WaitForCalls(2));
        // The later calls are held too.
        ASSERT_TRUE(Control(QStringLiteral("Release"), {}));
        std::vector<QJsonObject> arrCalls = Calls();
        arrCalls.resize(2);
        EXPECT_EQ(Brief(arrCalls), test.arrCalls);
        // Nothing more: the notice that ends the case replaces the one left, if any.
        pNotifier->Show(MakeNotice(QStringLiteral("end")));
        ASSERT_TRUE(WaitForCalls(3));
        ASSERT_TRUE(Control(QStringLiteral("Release"), {}));
        EXPECT_EQ(
            Brief(Calls()[2]),
            QStringLiteral("Notify end %1").arg(test.arrCalls.back().startsWith("Close") ? 0 : 1));
        EXPECT_EQ(OnScreen(), QStringList{QStringLiteral("end")});
        StopServer();
    }
}

TEST_F(DbusNotifier, WishesMadeBeforeTheBusAnswersAreSentOnceItDoes) {
    struct SCase {
        QStringList arrWishes;  // a summary to show, or "-" to withdraw
        QStringList arrCalls;
    };
    const SCase cases[] = {
        {{"A", "B"}, {"Notify B 0"}},
        {{"A", "-"}, {}},
        {{"A", "-", "B", "C"}, {"Notify C 0"}},
    };
    // A notice shown before the connection is there could be taken with the wishes: the one
    // that ends the case comes once the last wish, if a notice, has been sent.
    ASSERT_TRUE(StartServer());
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.arrWishes.join(QLatin1Char(' ')).toStdString());
        CBusGate gate(m_dir.filePath(QStringLiteral("gate")));
        std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier(gate.Address());
        const size_t nBefore = Calls().size();
        for (qsizetype nWish = 0; nWish < test.arrWishes.size(); ++nWish) {
            const QString& strWish = test.arrWishes[nWish];
            if (strWish == "-") {
                pNotifier->Withdraw();
            } else {
                pNotifier->Show(MakeNotice(strWish));
            }
            // The notifier connects for its first wish; its bus thread waits for the answer
            // while the others are made.
            if (nWish == 0) {
                ASSERT_TRUE(WaitFor([&] { return gate.SpokenPeers() == 1; }));
            }
        }
        ASSERT_TRUE(LoopRuns());
        gate.Open(m_bus.SocketPath());
        ASSERT_TRUE(WaitForCalls(nBefore + test.arrCalls.size()));
        EXPECT_EQ(Brief(CallsUpToTheEnd(*pNotifier, nBefore)), test.arrCalls);
        pNotifier->Withdraw();
        ASSERT_TRUE(WaitFor([&] { return OnScreen().isEmpty(); }));
    }
}

TEST_F(DbusNotifier, ActionsReachTheCallerOnlyForTheNoticeShown) {
    ASSERT_TRUE(StartServer());
    std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier();
    using Actions = std::vector<std::pair<QString, QString>>;
    const auto waitForActions = [&](size_t nActions) {
        return WaitFor([&] { return m_arrActions.size() >= nActions; });
    };
    pNotifier->Show(
        MakeNotice(QStringLiteral("first"), {QStringLiteral("default"), QStringLiteral("Open"),
                                             QStringLiteral("snooze"), QStringLiteral("+5 min")}));
    ASSERT_TRUE(WaitForCalls(1));
    // The server replied to the Notify before it sends what the test asks of it next.
    ASSERT_TRUE(Invoke(1, QStringLiteral("default"), QStringLiteral("token-1")));
    ASSERT_TRUE(Invoke(1, QStringLiteral("snooze")));
    ASSERT_TRUE(waitForActions(2));
    EXPECT_EQ(m_arrActions, (Actions{{"default", "token-1"}, {"snooze", ""}}));

    // Chosen as the notice was being replaced: it was not chosen from the one shown.
    ASSERT_TRUE(Invoke(1, QStringLiteral("Open"), QStringLiteral("token-2")));
    pNotifier->Show(MakeNotice(QStringLiteral("first, again"),
                               {QStringLiteral("default"), QStringLiteral("Open")}));
    ASSERT_TRUE(WaitForCalls(2));
    ASSERT_TRUE(Invoke(1, QStringLiteral("default")));
    ASSERT_TRUE(waitForActions(3));

    // The first notice is taken back; its id is stale, and its token with it.
    pNotifier->Withdraw();
    ASSERT_TRUE(WaitForCalls(3));
    pNotifier->Show(
        MakeNotice(QStringLiteral("second"), {QStringLiteral("default"), QStringLiteral("Open")}));
    ASSERT_TRUE(WaitForCalls(4));
    ASSERT_EQ(Calls()[3][QStringLiteral("id")], 2);
    ASSERT_TRUE(Invoke(1, QStringLiteral("default"), QStringLiteral("stale-token")));
    ASSERT_TRUE(Invoke(2, QStringLiteral("Open")));
    ASSERT_TRUE(waitForActions(4));

    // Dismissed by the user: an action for it afterwards is not the notice shown.
    ASSERT_TRUE(Control(QStringLiteral("Dismiss"), {QStringLiteral("2"), QStringLiteral("2")}));
    ASSERT_TRUE(Invoke(2, QStringLiteral("default"), QStringLiteral("late")));
    pNotifier->Show(
        MakeNotice(QStringLiteral("third"), {QStringLiteral("default"), QStringLiteral("Open")}));
    ASSERT_TRUE(WaitForCalls(5));
    const qint64 nThird = Calls()[4][QStringLiteral("id")].toInteger();
    EXPECT_EQ(nThird, 3);
    ASSERT_TRUE(Invoke(nThird, QStringLiteral("default"), QStringLiteral("token-3")));
    ASSERT_TRUE(waitForActions(5));
    EXPECT_EQ(m_arrActions, (Actions{{"default", "token-1"},
                                     {"snooze", ""},
                                     {"default", ""},
                                     {"Open", ""},
                                     {"default", "token-3"}}));
}

TEST_F(DbusNotifier, AServerThatFailsOrSaysNothingHoldsNothingUp) {
    struct SCase {
        const char* szName;
        QStringList arrServer;  // the server's mode, none for no server
        bool bCalled;           // whether the server hears of the first notice
    };
    const SCase cases[] = {
        {"refusing", {QStringLiteral("refuse")}, true},
        {"silent", {QStringLiteral("silent")}, true},
        {"not there", {}, false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.szName);
        if (!test.arrServer.isEmpty()) {
            ASSERT_TRUE(StartServer(test.arrServer));
        }
        std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier();
        pNotifier->Show(MakeNotice(QStringLiteral("unseen")));
        if (test.bCalled) {
            // The call has arrived; a silent server never answers it.
            ASSERT_TRUE(WaitForCalls(1));
        }
        EXPECT_TRUE(LoopRuns());
        pNotifier->Withdraw();
        EXPECT_TRUE(LoopRuns());
        if (!test.arrServer.isEmpty()) {
            StopServer();
        }
        // The server that comes next has the next notice, and only that one.
        ASSERT_TRUE(StartServer());
        pNotifier->Show(MakeNotice(QStringLiteral("seen")));
        EXPECT_TRUE(WaitFor([&] { return OnScreen() == QStringList{QStringLiteral("seen")}; }));
        if (test.bCalled) {
            EXPECT_EQ(Brief(Calls()), QStringList{QStringLiteral("Notify seen 0")});
        }
        StopServer();
    }
}

TEST_F(DbusNotifier, WithoutABusNothingIsHeldUpAndABusThatComesIsUsed) {
    CTestBus laterBus(m_dir.filePath(QStringLiteral("later-bus")));
    std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier(laterBus.Address());
    pNotifier->Show(MakeNotice(QStringLiteral("unseen")));
    EXPECT_TRUE(LoopRuns());
    pNotifier->Withdraw();
    pNotifier->Show(MakeNotice(QStringLiteral("unseen either")));
    EXPECT_TRUE(LoopRuns());
    ASSERT_TRUE(laterBus.Start());
    ASSERT_TRUE(StartServer({}, &laterBus));
    pNotifier->Show(MakeNotice(QStringLiteral("seen")));
    EXPECT_TRUE(WaitFor([&] { return OnScreen() == QStringList{QStringLiteral("seen")}; }));
}

TEST_F(DbusNotifier, ABusThatNeverAnswersHoldsUpNeitherTheCallerNorItsEnd) {
    const QString strPath = m_dir.filePath(QStringLiteral("stuck-bus"));
    {
        CBusGate gate(strPath);
        std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier(gate.Address());
        pNotifier->Show(MakeNotice(QStringLiteral("unseen")));
        ASSERT_TRUE(WaitFor([&] { return gate.SpokenPeers() == 1; }));
        EXPECT_TRUE(LoopRuns());
        pNotifier->Withdraw();
        pNotifier->Show(MakeNotice(QStringLiteral("unseen either")));
        // Still waiting for its answer: nothing above waited for it.
        EXPECT_EQ(gate.OpenPeers(), 1);
        // Gone while its bus thread is stuck in the connection.
        pNotifier.reset();
        EXPECT_EQ(gate.OpenPeers(), 1);
        // The thread ends by itself once the bus lets it go, touching nothing of the notifier.
        gate.HangUp();
        EXPECT_TRUE(WaitFor([] { return NoticeThreads() == 0; }));
    }
    {
        // One that stays tries again with its next notice.
        CBusGate gate(strPath);
        std::unique_ptr<CDbusNotifier> pNotifier = MakeNotifier(gate.Address());
        pNotifier->Show(MakeNotice(QStringLiteral("unseen")));
        ASSERT_TRUE(WaitFor([&] { return gate.SpokenPeers() == 1; }));
        gate.HangUp();
        CTestBus laterBus(strPath);
        ASSERT_TRUE(laterBus.Start());
        ASSERT_TRUE(StartServer({}, &laterBus));
        pNotifier->Show(MakeNotice(QStringLiteral("seen")));
        EXPECT_TRUE(WaitFor([&] { return OnScreen() == QStringList{QStringLiteral("seen")}; }));
        StopServer();
    }
}

}  // namespace
