#pragma once

#include <QObject>
#include <QProcess>
#include <map>

#include "platform/desktop_launcher.h"

// The freedesktop.org way: xdg-open for the scheme's handler, x-www-browser for the browser.
// A program missing from PATH gives LAUNCH_FILE_NOT_FOUND, one that may not be run
// LAUNCH_ACCESS_DENIED. xdg-open's own exit status, which arrives later, decides the rest:
// 0 LAUNCH_STARTED, 3 or 4 (no tool for the scheme, or the action failed) LAUNCH_NO_ASSOCIATION,
// 2 LAUNCH_FILE_NOT_FOUND, anything else or a crash LAUNCH_HANDLER_FAILED.
//
// An xdg-open still running when the launcher is destroyed (at the program's exit, say) is
// killed, that process alone, and its outcome dropped. A handler it had already started lives
// on: it runs in a session of its own and writes to this program's terminal, not to pipes that
// close with it. Only a launch still looking for its handler at that moment is lost.
class CXdgLauncher final : public QObject, public IDesktopLauncher {
    Q_OBJECT

  public:
    CXdgLauncher() = default;
    ~CXdgLauncher() override;

    int OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome fnOutcome) override;
    int OpenInWebBrowser(const QString& strAddress) override;

  private:
    void OnXdgOpenFinished(int nExitCode, QProcess::ExitStatus exitStatus);

    // The running xdg-opens, which this object owns as their parent, and who waits for each.
    std::map<QProcess*, LaunchOutcome> m_mapRunning;
};
