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
    // A request line from the socket, answered with a reply line.
    QByteArray Serve(const QByteArray& request);

  private:
    CommandReply Start(const CommandLine& command);

    CTimerDlg& m_rDlg;
};
