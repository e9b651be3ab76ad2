#include "platform/xdg_launcher.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <memory>

namespace {

// xdg-open's exit statuses. "A required tool could not be found" and "the action failed" are what
// it says when nothing on the desktop would take the scheme, its own fall-backs included.
constexpr int kXdgFileNotFound = 2;
constexpr int kXdgNoTool = 3;
constexpr int kXdgActionFailed = 4;

// Like execvp: a copy that may be run wins, but one that is there without the right to run it
// still explains why nothing started.
QString FindProgram(const QString& strName) {
    const QString strRunnable = QStandardPaths::findExecutable(strName);
    if (!strRunnable.isEmpty()) {
        return strRunnable;
    }
    const QStringList arrDirs =
        qEnvironmentVariable("PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& strDir : arrDirs) {
        const QString strPath = QDir(strDir).filePath(strName);
        if (QFileInfo(strPath).isFile()) {
            return strPath;
        }
    }
    return {};
}

// 0 when it may be run; errno's EACCES is the one reason worth telling apart.
int RunnableOrWhyNot(const QString& strProgram) {
    if (::access(QFile::encodeName(strProgram).constData(), X_OK) != 0) {
        return errno == EACCES ? LAUNCH_ACCESS_DENIED : LAUNCH_FILE_NOT_FOUND;
    }
    return 0;
}

int OutcomeOfExit(int nExitCode, QProcess::ExitStatus exitStatus) {
    if (exitStatus != QProcess::NormalExit) {
        return LAUNCH_HANDLER_FAILED;
    }
    switch (nExitCode) {
        case 0:
            return LAUNCH_STARTED;
        case kXdgFileNotFound:
            return LAUNCH_FILE_NOT_FOUND;
        case kXdgNoTool:
        case kXdgActionFailed:
            return LAUNCH_NO_ASSOCIATION;
        default:
            return LAUNCH_HANDLER_FAILED;
    }
}

}  // namespace

CXdgLauncher::~CXdgLauncher() {
    // QProcess would do the same on its way out, with a warning; done here, the outcome is
    // dropped first, since whoever waited for it may be gone already.
    for (const auto& [pProcess, fnOutcome] : m_mapRunning) {
        disconnect(pProcess, nullptr, this, nullptr);
        pProcess->kill();
        pProcess->waitForFinished();
    }
}

int CXdgLauncher::OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome fnOutcome) {
    const QString strProgram = FindProgram(QStringLiteral("xdg-open"));
    if (strProgram.isEmpty()) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    if (const int nWhyNot = RunnableOrWhyNot(strProgram); nWhyNot != 0) {
        return nWhyNot;
    }
    auto pProcess = std::make_unique<QProcess>();
    // An argument vector, never a shell: the address cannot become a command.
    pProcess->setProgram(strProgram);
    pProcess->setArguments({strTarget});
    // On a desktop without its own opener xdg-open runs the browser in the foreground, so what
    // it is given the browser inherits: no pipe that dies with this program, no terminal session
    // whose hang-up or Ctrl+C would take the browser along.
    pProcess->setStandardInputFile(QProcess::nullDevice());
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    pProcess->setChildProcessModifier([] { ::setsid(); });
    connect(pProcess.get(), &QProcess::finished, this, &CXdgLauncher::OnXdgOpenFinished);
    pProcess->start();
    // Waits for the exec only, never for xdg-open's work.
    if (!pProcess->waitForStarted(-1)) {
        // Qt does not say why; to the user it is as if the program were not there.
        return LAUNCH_FILE_NOT_FOUND;
    }
    pProcess->setParent(this);
    m_mapRunning.emplace(pProcess.release(), std::move(fnOutcome));
    return LAUNCH_STARTED;
}

int CXdgLauncher::OpenInWebBrowser(const QString& strAddress) {
    const QString strProgram = FindProgram(QStringLiteral("x-www-browser"));
    if (strProgram.isEmpty()) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    if (const int nWhyNot = RunnableOrWhyNot(strProgram); nWhyNot != 0) {
        return nWhyNot;
    }
    // The browser is the program here: watching it would tie its life to this one's, and its
    // exit status says nothing about the page.
    if (!QProcess::startDetached(strProgram, {strAddress})) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    return LAUNCH_STARTED;
}

void CXdgLauncher::OnXdgOpenFinished(int nExitCode, QProcess::ExitStatus exitStatus) {
    auto* pProcess = qobject_cast<QProcess*>(sender());
    const auto it = m_mapRunning.find(pProcess);
    // Connected before it started, so that no finish is missed; one before it was listed would
    // have no one waiting for it.
    if (it == m_mapRunning.end()) {
        return;
    }
    const LaunchOutcome fnOutcome = std::move(it->second);
    m_mapRunning.erase(it);
    // Not deleted here: it is still in the middle of emitting this signal.
    pProcess->deleteLater();
    if (fnOutcome) {
        fnOutcome(OutcomeOfExit(nExitCode, exitStatus));
    }
}
