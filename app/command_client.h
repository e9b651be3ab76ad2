#pragma once

#include <QString>
#include <optional>

#include "core/command_line.h"

class CInstanceServer;

// How long a later start waits for the running window to act and answer.
constexpr int kInstanceAnswerTimeoutMs = 10000;
// How long a later start waits for a window that is ending to be gone.
constexpr int kWindowEndingTimeoutMs = 5000;

// Prints a reply to standard output and error and gives its exit status.
int PrintReply(const CommandReply& reply);

// Gives a command to the user's running window through strSocketPath, or answers it without a
// window where opening one would be pointless (a status, a stop, a pause of nothing). The exit
// status, or nothing when this start is to open the window itself.
//
// Without a usable socket (an empty path, for the reason strWhyNoSocket, or something other
// than this user's socket at the path) no window of the folder can be reached, nor told apart
// from none: a command then fails with the reason, and a plain start opens a window after
// saying that it may not be the only one.
std::optional<int> RunCommandElsewhere(const CommandLine& command, const QString& strSocketPath,
                                       const QString& strWhyNoSocket = {});

// Makes server listen at strSocketPath for the window this start opens, or gives the command to
// the window that listens there. A window that was ending when asked is gone by the time this
// returns nothing, and its place is taken, so that of two starts beside an ending window one
// opens the window, with the socket, and the other hands its command to it. The exit status
// when the command went elsewhere, or nothing when this start is to open the window.
std::optional<int> ListenOrHandOver(CInstanceServer& server, const CommandLine& command,
                                    const QString& strSocketPath);
