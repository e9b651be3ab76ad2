#pragma once

#include <QString>
#include <optional>

#include "core/command_line.h"

// How long a later start waits for the running window to act and answer.
constexpr int kInstanceAnswerTimeoutMs = 10000;
// How long a later start waits for a window that is ending to be gone.
constexpr int kWindowEndingTimeoutMs = 5000;

// Prints a reply to standard output and error and gives its exit status.
int PrintReply(const CommandReply& reply);

// Gives a command to the user's running window through strSocketPath, or answers it without a
// window where opening one would be pointless (a status, a stop, a pause of nothing). The exit
// status, or nothing when this start is to open the window itself.
std::optional<int> RunCommandElsewhere(const CommandLine& command, const QString& strSocketPath);
