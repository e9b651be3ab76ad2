#include "countdown/command_handler.h"

#include "core/countdown_name.h"
#include "countdown/timer_dlg.h"
#include "platform/window_system.h"
#include "text/texts.h"

namespace {

using State = CountdownStatus::State;

CommandReply Refused(const QString& strWhy) {
    return CommandReply{kExitCommandRefused, {}, QStringLiteral("vorlane: %1\n").arg(strWhy)};
}

}  // namespace

QByteArray CCommandHandler::Serve(const QByteArray& request) {
    const std::optional<CommandLine> command = DecodeCommand(request);
    return EncodeReply(command ? Run(*command)
                               : CommandReply{kExitCommandUsage,
                                              {},
                                              QStringLiteral("vorlane: the window did not "
                                                             "understand the command\n")});
}

CommandReply CCommandHandler::NotReady() {
    return Refused(
        QStringLiteral("the window is not ready for commands; try again once it is open"));
}

CommandReply CCommandHandler::Run(const CommandLine& command) {
    if (!m_rDlg.IsReady()) {
        return NotReady();
    }
    // A command from the dock's menu was launched as a program: its launch ends here, whether
    // or not the window comes forward for it.
    if (command.action != CommandLine::Action::Open) {
        EndLaunchFeedback(&m_rDlg, command.strStartupId);
    }
    CCountdownEngine& engine = m_rDlg.Engine();
    const State state = engine.Status().state;
    switch (command.action) {
        case CommandLine::Action::Open:
            // A second start shows the window it would have opened.
            m_rDlg.ComeForward(command.strStartupId, command.strActivationToken);
            return {};
        case CommandLine::Action::Start:
            return Start(command);
        case CommandLine::Action::Stop:
            if (state != State::Idle) {
                engine.OnStartStop();
            }
            return {};
        case CommandLine::Action::Pause:
            if (state == State::Running) {
                engine.Pause();
            } else if (state != State::Paused) {
                return Refused(QStringLiteral("no countdown is running"));
            }
            return {};
        case CommandLine::Action::Resume:
            if (state == State::Paused) {
                engine.Resume();
                if (engine.Status().state != State::Running) {
                    return Refused(QStringLiteral("the countdown could not go on"));
                }
            } else if (state != State::Running) {
                return Refused(QStringLiteral("no countdown is paused"));
            }
            return {};
        case CommandLine::Action::Snooze:
            if (state != State::Alerting) {
                return Refused(QStringLiteral("no alert is on"));
            }
            engine.Snooze();
            return {};
        case CommandLine::Action::Status: {
            const CountdownStatus status = engine.Status();
            return {kExitCommandDone,
                    (command.bJson ? QString::fromUtf8(status.Json()) : status.Line()) + '\n',
                    {}};
        }
        case CommandLine::Action::Help:
        case CommandLine::Action::Version:
            break;
    }
    return {};
}

CommandReply CCommandHandler::Start(const CommandLine& command) {
    CCountdownEngine& engine = m_rDlg.Engine();
    QString strName = engine.Settings().m_strAlertName;
    if (command.strName) {
        // Checked as the entry dialog checks it, with its messages.
        strName = command.strName->trimmed();
        if (const unsigned nFault = CountdownNameFault(strName); nFault != 0) {
            return Refused(LoadText(nFault));
        }
    }
    if (engine.IsRunning()) {
        if (!command.bReplace) {
            return Refused(QStringLiteral("a countdown is running; add --replace to replace it"));
        }
        engine.OnStartStop();
    }
    engine.ApplyNewCountdown(strName, command.nSeconds / 3600, command.nSeconds / 60 % 60,
                             command.nSeconds % 60);
    if (engine.Status().state != State::Running) {
        return Refused(QStringLiteral("the countdown could not be started"));
    }
    return {};
}
