#include "platform/xdg_launcher.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>

namespace {

// Long enough for a slow desktop database, short enough that a click is not left hanging.
constexpr int kHandlerQueryMs = 5000;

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

bool HasHandlerFor(const QString& strScheme) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + strScheme});
    if (!query.waitForFinished(kHandlerQueryMs)) {
        // No way to ask is no proof that nothing is there; let the launcher try.
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

int Launch(const QString& strProgram, const QString& strArgument) {
    if (::access(QFile::encodeName(strProgram).constData(), X_OK) != 0) {
        return errno == EACCES ? LAUNCH_ACCESS_DENIED : LAUNCH_FILE_NOT_FOUND;
    }
    // An argument vector, never a shell: the address cannot become a command.
    if (!QProcess::startDetached(strProgram, {strArgument})) {
        // Qt does not say why; to the user it is as if the program were not there.
        return LAUNCH_FILE_NOT_FOUND;
    }
    return LAUNCH_STARTED;
}

}  // namespace

int CXdgLauncher::OpenWithDefaultHandler(const QString& strTarget) {
    const QString strProgram = FindProgram(QStringLiteral("xdg-open"));
    if (strProgram.isEmpty()) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    // With nothing registered xdg-open goes looking for any browser it knows; asking first tells
    // the user there is no handler instead of opening something they never chose.
    const QString strScheme = QUrl(strTarget).scheme().toLower();
    if (strScheme.isEmpty() || !HasHandlerFor(strScheme)) {
        return LAUNCH_NO_ASSOCIATION;
    }
    return Launch(strProgram, strTarget);
}

int CXdgLauncher::OpenInWebBrowser(const QString& strAddress) {
    const QString strProgram = FindProgram(QStringLiteral("x-www-browser"));
    if (strProgram.isEmpty()) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    return Launch(strProgram, strAddress);
}
