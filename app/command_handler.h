#pragma once

#include <QByteArray>

#include "core/command_line.h"

class CTimerDlg;

// What the main window does for a command given to a later start of the program, or to the
// start that opened it, and what that start is to print and end with.
class CCommandHandler {
  public:
    // The window must outlive the handler.
    explicit CCommandHandler(CTimerDlg& dlg) : m_rDlg(dlg) {}

    CommandReply Run(const CommandLine& command);
    // The answer to a command that comes before the window is set up or after it has closed:
    // the start that sent it is told, rather than served by a window that cannot act.
    static CommandReply NotReady();
    // A request line from the socket, answered with a reply line.
    QByteArray Serve(const QByteArray& request);

  private:
    CommandReply Start(const CommandLine& command);

    CTimerDlg& m_rDlg;
};
