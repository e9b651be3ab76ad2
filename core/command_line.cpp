#include "core/command_line.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <array>
#include <utility>

#include "core/time_text.h"

namespace {

constexpr int kLongestSeconds = 24 * 3600 - 1;

using Action = CommandLine::Action;

// The name each action has on the command line and on the wire.
constexpr std::array<std::pair<Action, const char*>, 9> kActionNames{{
    {Action::Open, "open"},
    {Action::Start, "start"},
    {Action::Stop, "stop"},
    {Action::Pause, "pause"},
    {Action::Resume, "resume"},
    {Action::Snooze, "snooze"},
    {Action::Status, "status"},
    {Action::Help, "help"},
    {Action::Version, "version"},
}};

std::optional<Action> ActionNamed(const QString& strName) {
    for (const auto& [action, pszName] : kActionNames) {
        if (strName == QLatin1String(pszName)) {
            return action;
        }
    }
    return std::nullopt;
}

QString ActionName(Action action) {
    for (const auto& [candidate, pszName] : kActionNames) {
        if (candidate == action) {
            return QLatin1String(pszName);
        }
    }
    return {};
}

}  // namespace

int ParseDurationArgument(const QString& strText) {
    qint64 nSeconds = 0;
    if (strText.contains(':')) {
        // Only the full form: "5:00" could mean five minutes or five hours.
        static const QRegularExpression kClock(QStringLiteral("^\\d{1,2}:\\d{1,2}:\\d{1,2}$"));
        if (!kClock.match(strText).hasMatch()) {
            return 0;
        }
        const QString strCanonical = CanonicalDurationText(strText);
        if (strCanonical.isEmpty()) {
            return 0;
        }
        int nHour = 0, nMinute = 0, nSecond = 0;
        ParseTimeText(strCanonical, nHour, nMinute, nSecond);
        nSeconds = (nHour * 60 + nMinute) * 60 + nSecond;
    } else {
        // Units in falling order, each at most once; a bare number is seconds. Each field may
        // be large ("90m"), the total may not.
        static const QRegularExpression kUnits(
            QStringLiteral("^(?:(\\d{1,5})h)?(?:(\\d{1,5})m)?(?:(\\d{1,5})s?)?$"));
        const QRegularExpressionMatch match = kUnits.match(strText);
        if (strText.isEmpty() || !match.hasMatch()) {
            return 0;
        }
        // "5" alone is seconds, but "1h5" would be a guess.
        if (!match.captured(3).isEmpty() && !strText.endsWith('s') &&
            (match.capturedLength(1) > 0 || match.capturedLength(2) > 0)) {
            return 0;
        }
        nSeconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60 +
                   match.captured(3).toLongLong();
    }
    return nSeconds >= 1 && nSeconds <= kLongestSeconds ? static_cast<int>(nSeconds) : 0;
}

std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& strError) {
    CommandLine command;
    bool bActionSet = false;
    auto setAction = [&](Action action, const QString& strArgument) {
        if (std::exchange(bActionSet, true)) {
            strError = QStringLiteral("%1 cannot be given with another command").arg(strArgument);
            return false;
        }
        command.action = action;
        return true;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& strArgument = arguments[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                strError = QStringLiteral("%1 needs a value").arg(strArgument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (strArgument == QLatin1String("--start")) {
            if (!setAction(Action::Start, strArgument)) {
                return std::nullopt;
            }
            const std::optional<QString> strDuration = value();
            if (!strDuration) {
                return std::nullopt;
            }
            command.nSeconds = ParseDurationArgument(*strDuration);
            if (command.nSeconds == 0) {
                strError =
                    QStringLiteral("'%1' is not a duration from 1s to 23:59:59").arg(*strDuration);
                return std::nullopt;
            }
        } else if (strArgument == QLatin1String("--name")) {
            if (command.strName) {
                strError = QStringLiteral("--name is given twice");
                return std::nullopt;
            }
            command.strName = value();
            if (!command.strName) {
                return std::nullopt;
            }
            // The arguments are decoded as UTF-8, with U+FFFD for each byte that is not; a name
            // with one would be taken for a name the user never typed.
            if (command.strName->contains(QChar::ReplacementCharacter)) {
                strError = QStringLiteral("the name given with --name is not UTF-8 text");
                return std::nullopt;
            }
        } else if (strArgument == QLatin1String("--replace")) {
            command.bReplace = true;
        } else if (strArgument == QLatin1String("--json")) {
            command.bJson = true;
        } else if (strArgument == QLatin1String("-h")) {
            if (!setAction(Action::Help, strArgument)) {
                return std::nullopt;
            }
        } else if (const std::optional<Action> action = strArgument.startsWith(QLatin1String("--"))
                                                            ? ActionNamed(strArgument.mid(2))
                                                            : std::nullopt;
                   action && *action != Action::Open && *action != Action::Start) {
            if (!setAction(*action, strArgument)) {
                return std::nullopt;
            }
        } else {
            strError = QStringLiteral("unknown argument '%1'").arg(strArgument);
            return std::nullopt;
        }
    }
    if ((command.strName || command.bReplace) && command.action != Action::Start) {
        strError = QStringLiteral("--name and --replace go with --start");
        return std::nullopt;
    }
    if (command.bJson && command.action != Action::Status) {
        strError = QStringLiteral("--json goes with --status");
        return std::nullopt;
    }
    return command;
}

QString CommandLineUsage(const QString& strProgram) {
    return QStringLiteral(
               "Usage: %1 [COMMAND]\n"
               "Without a command, opens the countdown window, or raises the one already open.\n"
               "\n"
               "Commands go to the window already open, or open it:\n"
               "  --start DURATION [--name NAME] [--replace]\n"
               "                  count DURATION down: 90, 90s, 25m, 1h30m, 1:30:00;\n"
               "                  from 1s to 23:59:59. A running countdown is kept unless\n"
               "                  --replace is given.\n"
               "  --stop          stop the countdown or its alert\n"
               "  --pause         pause the running countdown\n"
               "  --resume        resume the paused countdown\n"
               "  --snooze        end the alert and count the same countdown again for 5 minutes\n"
               "  --status [--json]\n"
               "                  print state (idle, running, paused, alerting), time left,\n"
               "                  end time and name\n"
               "  -h, --help      print this help\n"
               "  --version       print the version\n"
               "\n"
               "Exit status: 0 done, 1 refused, 2 bad arguments.\n")
        .arg(strProgram);
}

namespace {

// Launchers make ids of a few dozen printable characters; what else arrives is not one, and is
// not passed on to the window system.
constexpr int kLongestLaunchToken = 1024;

QString LaunchToken(const QString& strToken) {
    if (strToken.size() > kLongestLaunchToken) {
        return {};
    }
    for (const QChar c : strToken) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return {};
        }
    }
    return strToken;
}

}  // namespace

void TakeLaunchTokens(CommandLine& command, const QByteArray& startupId,
                      const QByteArray& activationToken) {
    command.strStartupId = LaunchToken(QString::fromUtf8(startupId));
    command.strActivationToken = LaunchToken(QString::fromUtf8(activationToken));
}

QByteArray EncodeCommand(const CommandLine& command) {
    QJsonObject object{{QStringLiteral("command"), ActionName(command.action)}};
    if (command.action == Action::Start) {
        object.insert(QStringLiteral("seconds"), command.nSeconds);
        object.insert(QStringLiteral("replace"), command.bReplace);
        if (command.strName) {
            object.insert(QStringLiteral("name"), *command.strName);
        }
    }
    if (command.bJson) {
        object.insert(QStringLiteral("json"), true);
    }
    if (!command.strStartupId.isEmpty()) {
        object.insert(QStringLiteral("startup_id"), command.strStartupId);
    }
    if (!command.strActivationToken.isEmpty()) {
        object.insert(QStringLiteral("activation_token"), command.strActivationToken);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CommandLine> DecodeCommand(const QByteArray& request) {
    const QJsonDocument document = QJsonDocument::fromJson(request);
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const std::optional<Action> action =
        ActionNamed(object.value(QStringLiteral("command")).toString());
    if (!action || *action == Action::Help || *action == Action::Version) {
        return std::nullopt;
    }
    CommandLine command;
    command.action = *action;
    command.bJson = object.value(QStringLiteral("json")).toBool();
    // A token that is not a launcher's only means the window cannot come forward by it.
    command.strStartupId = LaunchToken(object.value(QStringLiteral("startup_id")).toString());
    command.strActivationToken =
        LaunchToken(object.value(QStringLiteral("activation_token")).toString());
    if (*action == Action::Start) {
        command.nSeconds = object.value(QStringLiteral("seconds")).toInt();
        if (command.nSeconds < 1 || command.nSeconds > kLongestSeconds) {
            return std::nullopt;
        }
        command.bReplace = object.value(QStringLiteral("replace")).toBool();
        if (const QJsonValue name = object.value(QStringLiteral("name")); name.isString()) {
            command.strName = name.toString();
        } else if (!name.isUndefined()) {
            return std::nullopt;
        }
    }
    return command;
}

QByteArray EncodeReply(const CommandReply& reply) {
    const QJsonObject object{{QStringLiteral("exit"), reply.nExitCode},
                             {QStringLiteral("out"), reply.strOut},
                             {QStringLiteral("err"), reply.strErr}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CommandReply> DecodeReply(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject() || !document.object().value(QStringLiteral("exit")).isDouble()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    return CommandReply{object.value(QStringLiteral("exit")).toInt(),
                        object.value(QStringLiteral("out")).toString(),
                        object.value(QStringLiteral("err")).toString()};
}
