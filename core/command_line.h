#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a start of the program asks for, from its arguments, and how it travels to a window that
// already runs.
struct CommandLine {
    enum class Action { Open, Start, Stop, Pause, Resume, Snooze, Status, Help, Version };

    Action action = Action::Open;
    int nSeconds = 0;  // for Start: 1 to 23:59:59
    // For Start: the name given, or none to keep the window's.
    std::optional<QString> strName;
    bool bReplace = false;  // Start replaces a running countdown instead of being refused
    bool bJson = false;     // Status as one JSON object
    // What the launcher handed this start so that a window may come forward for it: the X11
    // startup notification's id (DESKTOP_STARTUP_ID) and the Wayland activation token
    // (XDG_ACTIVATION_TOKEN). Empty when it gave none.
    QString strStartupId;
    QString strActivationToken;
};

// What the process that gave a command prints and ends with.
struct CommandReply {
    int nExitCode = 0;
    QString strOut;  // for standard output, each line with its newline
    QString strErr;  // for standard error, likewise
};

// Exit statuses of a command.
constexpr int kExitCommandDone = 0;
constexpr int kExitCommandRefused = 1;
constexpr int kExitCommandUsage = 2;

// The arguments after the program's name, decoded from UTF-8 with U+FFFD for each byte that is
// not. Empty with strError set when they make no command; a name holding U+FFFD makes none. The
// name's other characters are the window's to check, as it checks a name typed in.
std::optional<CommandLine> ParseCommandLine(const QStringList& arguments, QString& strError);

// A duration as a person types it: 90, 90s, 25m, 1h30m, 1:30:00 or 01:30:00; in seconds, or 0
// when it is none or lies outside 1 s to 23:59:59.
int ParseDurationArgument(const QString& strText);

QString CommandLineUsage(const QString& strProgram);

// The launcher's startup id and activation token from the environment, as a start is handed them;
// one that cannot be a launcher's (too long, or with control characters) is left out.
void TakeLaunchTokens(CommandLine& command, const QByteArray& startupId,
                      const QByteArray& activationToken);

// One line of JSON, without its newline, and back; a request that is not one gives nothing.
QByteArray EncodeCommand(const CommandLine& command);
std::optional<CommandLine> DecodeCommand(const QByteArray& request);
QByteArray EncodeReply(const CommandReply& reply);
std::optional<CommandReply> DecodeReply(const QByteArray& line);
