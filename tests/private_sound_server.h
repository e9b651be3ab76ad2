#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>

#include "platform/child_process.h"
#include "wait_for.h"

// Points PulseAudio clients in this process, and the programs it starts, at the server named,
// for the object's life.
class CPulseServerSetting {
  public:
    explicit CPulseServerSetting(const QString& strServer)
        : m_bHadServer(qEnvironmentVariableIsSet("PULSE_SERVER")),
          m_oldServer(qgetenv("PULSE_SERVER")) {
        qputenv("PULSE_SERVER", strServer.toUtf8());
    }
    ~CPulseServerSetting() {
        if (m_bHadServer) {
            qputenv("PULSE_SERVER", m_oldServer);
        } else {
            qunsetenv("PULSE_SERVER");
        }
    }
    CPulseServerSetting(const CPulseServerSetting&) = delete;
    CPulseServerSetting& operator=(const CPulseServerSetting&) = delete;

  private:
    bool m_bHadServer;
    QByteArray m_oldServer;
};

// A PulseAudio server of the test's own with one null sink, the way the end-to-end tests start
// theirs; for its life PULSE_SERVER points everything in this process, and the programs it
// starts, at it.
class CPrivateSoundServer {
  public:
    static constexpr const char* kSink = "vorlane_null";
    enum class Started { Yes, CannotRun, NoAnswer };

    CPrivateSoundServer()
        : m_strOutside(qEnvironmentVariable("VORLANE_TEST_SOUND_SERVER")),
          m_setting(!m_strOutside.isEmpty() ? m_strOutside
                                            : "unix:" + m_dir.filePath(QStringLiteral("native"))) {}
    ~CPrivateSoundServer() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(20000)) {
                m_server.kill();
                m_server.waitForFinished(20000);
            }
        }
    }
    CPrivateSoundServer(const CPrivateSoundServer&) = delete;
    CPrivateSoundServer& operator=(const CPrivateSoundServer&) = delete;

    // Yes once the server answers; strWhy says why not otherwise.
    Started Start(QString& strWhy) {
        // A run under ThreadSanitizer starts no process of its own, which its sanitizer cannot
        // follow: the script running it starts the server, with kSink as its default sink.
        if (!m_strOutside.isEmpty()) {
            return Started::Yes;
        }
        const QString strProgram = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (strProgram.isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty()) {
            strWhy = QStringLiteral("pulseaudio or pactl is not installed");
            return Started::CannotRun;
        }
        const QString strSocket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing of the user's own sound set-up is read or written.
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath("runtime"));
        QDir(m_dir.path()).mkdir(QStringLiteral("runtime"));
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        EndWithStarter(m_server);
        m_server.start(
            strProgram,
            {"--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no", "-n",
             "-L", "module-native-protocol-unix socket=" + strSocket + " auth-anonymous=1", "-L",
             QStringLiteral("module-null-sink sink_name=") + kSink, "-L", "module-always-sink"});
        WaitFor([&] {
            return m_server.state() == QProcess::NotRunning || Pactl({QStringLiteral("info")});
        });
        if (m_server.state() == QProcess::NotRunning) {
            strWhy = "pulseaudio cannot run here: " + QString::fromLocal8Bit(m_server.readAll());
            return Started::CannotRun;
        }
        if (!Pactl({QStringLiteral("set-default-sink"), kSink})) {
            strWhy = QStringLiteral("the sound server did not answer");
            return Started::NoAnswer;
        }
        return Started::Yes;
    }

    // Runs pactl on this server; true when it succeeded.
    static bool Pactl(const QStringList& arrArguments) {
        QProcess client;
        EndWithStarter(client);
        client.start(QStringLiteral("pactl"), arrArguments);
        // Far beyond what an answer takes; it only ends a broken test.
        if (!client.waitForFinished(20000)) {
            client.kill();
            client.waitForFinished(20000);
            return false;
        }
        return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    }

    // The indexes of the streams playing into this server's sinks; each is a stream a player
    // holds open. bAnswered says whether the server told.
    static QStringList SinkInputs(bool& bAnswered) {
        QProcess client;
        EndWithStarter(client);
        client.start(QStringLiteral("pactl"), {"list", "short", "sink-inputs"});
        bAnswered = client.waitForFinished(20000) && client.exitStatus() == QProcess::NormalExit &&
                    client.exitCode() == 0;
        if (!bAnswered) {
            client.kill();
            client.waitForFinished(20000);
            return {};
        }
        QStringList arrIndexes;
        for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
            if (!line.trimmed().isEmpty()) {
                arrIndexes << QString::fromLatin1(line.split('\t').first());
            }
        }
        return arrIndexes;
    }

  private:
    QString m_strOutside;  // a server started outside the test, when one is named
    QTemporaryDir m_dir;
    CPulseServerSetting m_setting;
    QProcess m_server;
};

// A sound server that lets every caller connect and never says a word, as a hung one does: its
// socket listens and nothing ever takes a call from the queue.
class CSilentSoundServer {
  public:
    CSilentSoundServer() : m_setting("unix:" + m_dir.filePath(QStringLiteral("native"))) {}
    ~CSilentSoundServer() { HangUp(); }
    CSilentSoundServer(const CSilentSoundServer&) = delete;
    CSilentSoundServer& operator=(const CSilentSoundServer&) = delete;

    bool Listen() {
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("native")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) {
            return false;
        }
        std::copy(path.begin(), path.end(), address.sun_path);
        m_hSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return m_hSocket >= 0 &&
               ::bind(m_hSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
                   0 &&
               ::listen(m_hSocket, 16) == 0;
    }
    // Someone is waiting in the queue.
    bool WaitForCaller() const {
        return WaitFor([this] {
            pollfd waiting{m_hSocket, POLLIN, 0};
            return ::poll(&waiting, 1, 0) == 1;
        });
    }
    // Whether the first caller in the queue still holds its connection, waiting for an answer:
    // false once it has given up and hung up itself. The server takes the call to look, and
    // still says nothing on it.
    bool IsCallerStillWaiting() {
        if (m_hCall < 0) {
            m_hCall = ::accept4(m_hSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        }
        if (m_hCall < 0) {
            return false;
        }
        // Whatever the caller has said is read; the end of it tells a caller that has gone.
        char buffer[4096];
        for (;;) {
            const ssize_t nRead = ::recv(m_hCall, buffer, sizeof(buffer), 0);
            if (nRead > 0) {
                continue;
            }
            return nRead < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    // Goes away as a server that has died does: whoever waits in the queue has the connection
    // broken off, and no one can connect any more.
    void HangUp() {
        for (int* pSocket : {&m_hCall, &m_hSocket}) {
            if (*pSocket >= 0) {
                ::close(*pSocket);
                *pSocket = -1;
            }
        }
    }

  private:
    QTemporaryDir m_dir;
    CPulseServerSetting m_setting;
    int m_hSocket = -1;
    int m_hCall = -1;  // the caller taken from the queue to look at
};
