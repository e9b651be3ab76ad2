#include "app/command_handler.h"

#include "core/countdown_name.h"
#include "countdown/timer_dlg.h"
#include "platform/window_system.h"
#include "text/text_ids.h"
#include "text/texts.h"

namespace {

using State = CountdownStatus::State;

// In the window's language: the window answers as it speaks to its user.
QString Reply(unsigned nTextId) {
    return QStringLiteral("vorlane: %1\n").arg(LoadText(nTextId));
}

CommandReply Refused(unsigned nTextId) {
    return CommandReply{kExitCommandRefused, {}, Reply(nTextId)};
}

}  // namespace

QByteArray CCommandHandler::Serve(const QByteArray& request) {
    const std::optional<CommandLine> command = DecodeCommand(request);
    return EncodeReply(
        command ? Run(*command)
                : CommandReply{kExitCommandUsage, {}, Reply(TextId::MsgCommandNotUnderstood)});
}

CommandReply CCommandHandler::NotReady() {
    return Refused(TextId::MsgNotReady);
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
                return Refused(TextId::MsgNoCountdownRunning);
            }
            return {};
        case CommandLine::Action::Resume:
            if (state == State::Paused) {
                engine.Resume();
                if (engine.Status().state != State::Running) {
                    return Refused(TextId::MsgCountdownCannotGoOn);
                }
            } else if (state != State::Running) {
                return Refused(TextId::MsgNoCountdownPaused);
            }
            return {};
        case CommandLine::Action::Snooze:
            if (state != State::Alerting) {
                return Refused(TextId::MsgNoAlertOn);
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
            return Refused(nFault);
        }
    }
    if (engine.IsRunning()) {
        if (!command.bReplace) {
            return Refused(TextId::MsgCountdownRunningReplace);
        }
        engine.OnStartStop();
    }
    engine.ApplyNewCountdown(strName, command.nSeconds / 3600, command.nSeconds / 60 % 60,
                             command.nSeconds % 60);
    if (engine.Status().state != State::Running) {
        return Refused(TextId::MsgCountdownNotStarted);
    }
    return {};
}
