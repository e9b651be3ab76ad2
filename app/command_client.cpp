#include "app/command_client.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>

#include "core/countdown_status.h"
#include "platform/instance_client.h"
#include "platform/instance_server.h"

namespace {

// This start's own replies are in English, as its usage text is: it hands its command over
// before it reads the language setting, whose message boxes a command line must not wait for.
// What the window answers comes in the window's language.

// Answers a command without any window, as there is none for the folder.
std::optional<int> RunWithoutWindow(const CommandLine& command) {
    using Action = CommandLine::Action;
    switch (command.action) {
        case Action::Open:
        case Action::Start:
            return std::nullopt;
        case Action::Status:
            return PrintReply({kExitCommandDone,
                               (command.bJson ? QString::fromUtf8(CountdownStatus{}.Json())
                                              : CountdownStatus{}.Line()) +
                                   '\n',
                               {}});
        case Action::Stop:
            return kExitCommandDone;
        case Action::Pause:
        case Action::Resume:
        case Action::Snooze:
            return PrintReply({kExitCommandRefused,
                               {},
                               QStringLiteral("vorlane: no countdown window is open\n")});
        case Action::Help:
        case Action::Version:
            break;
    }
    return kExitCommandDone;
}

// A window of the folder may be open and cannot be reached: answering as if none were would
// stop nothing and tell an idle status during a countdown.
std::optional<int> RunUnreachable(const CommandLine& command, const QString& strWhy) {
    if (command.action == CommandLine::Action::Open) {
        PrintReply({kExitCommandDone,
                    {},
                    QStringLiteral("vorlane: this window keeps no other from opening on the same "
                                   "settings: %1\n")
                        .arg(strWhy)});
        return std::nullopt;
    }
    return PrintReply({kExitCommandRefused,
                       {},
                       QStringLiteral("vorlane: the window cannot be reached: %1\n").arg(strWhy)});
}

// What the socket's folder tells of the socket, watched from before an ask, so that a window
// that ends between the ask and the wait is not missed.
class CSocketWatch final {
  public:
    explicit CSocketWatch(const QString& strSocketPath)
        : m_name(QFile::encodeName(QFileInfo(strSocketPath).fileName())),
          m_nFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (m_nFd >= 0 &&
            ::inotify_add_watch(m_nFd, QFile::encodeName(QFileInfo(strSocketPath).absolutePath()),
                                IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            ::close(std::exchange(m_nFd, -1));
        }
    }
    ~CSocketWatch() {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
    }
    CSocketWatch(const CSocketWatch&) = delete;
    CSocketWatch& operator=(const CSocketWatch&) = delete;

    // Blocks until the socket has gone or been made anew, or until nWaitMs have passed. Without
    // a watch only the time tells.
    void WaitForChange(qint64 nWaitMs) const {
        QElapsedTimer timer;
        timer.start();
        for (qint64 nLeftMs = nWaitMs; nLeftMs > 0; nLeftMs = nWaitMs - timer.elapsed()) {
            pollfd item{m_nFd, POLLIN, 0};
            if (::poll(&item, 1, static_cast<int>(nLeftMs)) <= 0 || m_nFd < 0) {
                return;
            }
            alignas(inotify_event) char buffer[4096];
            const ssize_t nRead = ::read(m_nFd, buffer, sizeof buffer);
            for (ssize_t nAt = 0; nAt < nRead;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
                if (pEvent->len > 0 && m_name == pEvent->name) {
                    return;
                }
                nAt += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        }
    }

  private:
    QByteArray m_name;
    int m_nFd = -1;
};

}  // namespace

int PrintReply(const CommandReply& reply) {
    const QByteArray out = reply.strOut.toLocal8Bit();
    const QByteArray err = reply.strErr.toLocal8Bit();
    // Written by length, so a NUL inside the text does not cut it short.
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    std::fwrite(err.constData(), 1, static_cast<size_t>(err.size()), stderr);
    std::fflush(stdout);
    return reply.nExitCode;
}

std::optional<int> RunCommandElsewhere(const CommandLine& command, const QString& strSocketPath,
                                       const QString& strWhyNoSocket) {
    if (strSocketPath.isEmpty()) {
        return RunUnreachable(command, strWhyNoSocket.isEmpty()
                                           ? QStringLiteral("there is no socket to reach it by")
                                           : strWhyNoSocket);
    }
    const QByteArray request = EncodeCommand(command);
    // A window that is ending may take the connection and close it unanswered; once it has
    // gone, which its socket going tells, this start is the one to open the window.
    // A listener killed while it answered leaves no socket to watch go, only a file: the first
    // time, it is asked again at once, which finds nobody listening.
    QElapsedTimer ending;
    InstanceAnswer answer;
    for (int nGone = 0;; ++nGone) {
        const CSocketWatch watch(strSocketPath);
        answer = AskInstance(strSocketPath, request, kInstanceAnswerTimeoutMs);
        if (!ending.isValid()) {
            ending.start();
        }
        const qint64 nLeftMs = kWindowEndingTimeoutMs - ending.elapsed();
        if (answer.outcome != InstanceAnswer::Outcome::Gone || nLeftMs <= 0) {
            break;
        }
        if (nGone > 0) {
            watch.WaitForChange(nLeftMs);
        }
    }
    switch (answer.outcome) {
        case InstanceAnswer::Outcome::Answered:
            if (const std::optional<CommandReply> reply = DecodeReply(answer.reply)) {
                return PrintReply(*reply);
            }
            [[fallthrough]];
        case InstanceAnswer::Outcome::Failed:
        case InstanceAnswer::Outcome::Gone:
            // A second window would write the same settings file as the one that is there.
            return PrintReply({kExitCommandRefused,
                               {},
                               QStringLiteral("vorlane: the running window did not answer\n")});
        case InstanceAnswer::Outcome::Unusable:
            return RunUnreachable(command, answer.strWhyUnusable);
        case InstanceAnswer::Outcome::NoInstance:
            break;
    }
    return RunWithoutWindow(command);
}

std::optional<int> ListenOrHandOver(CInstanceServer& server, const CommandLine& command,
                                    const QString& strSocketPath) {
    // Each round after the first follows a window that was there when looked for and had gone
    // when asked.
    while (server.Listen(strSocketPath) == CInstanceServer::ListenResult::Taken) {
        if (const std::optional<int> nExitCode = RunCommandElsewhere(command, strSocketPath)) {
            return nExitCode;
        }
    }
    return std::nullopt;
}
