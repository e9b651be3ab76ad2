#include "app/command_client.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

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

}  // namespace

int PrintReply(const CommandReply& reply) {
    const QByteArray out = reply.strOut.toLocal8Bit();
    const QByteArray err = reply.strErr.toLocal8Bit();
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
    InstanceAnswer answer = AskInstance(strSocketPath, request, kInstanceAnswerTimeoutMs);
    // A window that is ending may take the connection and close it unanswered; once it has
    // gone, this start is the one to open the window.
    QElapsedTimer ending;
    ending.start();
    while (answer.outcome == InstanceAnswer::Outcome::Gone &&
           ending.elapsed() < kWindowEndingTimeoutMs) {
        QThread::msleep(20);
        answer = AskInstance(strSocketPath, request, kInstanceAnswerTimeoutMs);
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
