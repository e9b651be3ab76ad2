#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <map>

#include "platform/desktop_launcher.h"

// The freedesktop.org way: xdg-mime says whether anything handles the target's scheme,
// xdg-open starts the handler, x-www-browser is the browser.
//
// The question runs as a child process that the event loop hears from; nothing here waits for
// it. An empty answer is LAUNCH_NO_ASSOCIATION. Any other end of the question (a handler named,
// or xdg-mime missing, failing or crashing) starts xdg-open, since xdg-open has fall-backs of its
// own that xdg-mime does not know of. xdg-open is started detached: on a desktop without an
// opener of its own it runs the browser in the foreground and ends only when the browser does,
// so its exit status says nothing about this click.
//
// A program missing from PATH gives LAUNCH_FILE_NOT_FOUND, one that may not be run
// LAUNCH_ACCESS_DENIED. A question still running when the launcher is destroyed (at the
// program's exit, say) is ended, and its launch dropped; a handler already started lives on.
class CXdgLauncher final : public QObject, public IDesktopLauncher {
    Q_OBJECT

  public:
    CXdgLauncher() = default;
    ~CXdgLauncher() override;

    int OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome fnOutcome) override;
    int OpenInWebBrowser(const QString& strAddress) override;

  private:
    struct PendingLaunch {
        QString strOpener;  // xdg-open, as found when the click came
        QString strTarget;
        LaunchOutcome fnOutcome;
    };

    void OnQuestionEnded(QProcess* pQuestion, bool bNoHandler);

    // The running questions, which this object owns as their parent, and what each one decides.
    std::map<QProcess*, PendingLaunch> m_mapAsking;
};
