#include "platform/xdg_launcher.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>

namespace {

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

// Started on its own, in a session of its own (Qt's detached start does that), so that neither
// this program's end nor a hang-up of its terminal reaches it, and nobody waits for it.
int StartDetached(const QString& strProgram, const QString& strArgument) {
    if (const int nWhyNot = RunnableOrWhyNot(strProgram); nWhyNot != 0) {
        return nWhyNot;
    }
    QProcess process;
    // An argument vector, never a shell: the address cannot become a command.
    process.setProgram(strProgram);
    process.setArguments({strArgument});
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        // Qt does not say why; to the user it is as if the program were not there.
        return LAUNCH_FILE_NOT_FOUND;
    }
    return LAUNCH_STARTED;
}

// The scheme of an address or link in lower case, as the desktop registers handlers for it;
// empty when the target has none.
QString SchemeOf(const QString& strTarget) {
    static const QRegularExpression reScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    return reScheme.match(strTarget).captured(1).toLower();
}

}  // namespace

CXdgLauncher::~CXdgLauncher() {
    // Whoever waited for these answers may be gone already: the questions end unanswered.
    for (const auto& [pQuestion, pending] : m_mapAsking) {
        disconnect(pQuestion, nullptr, this, nullptr);
        pQuestion->kill();
        pQuestion->waitForFinished();
    }
}

int CXdgLauncher::OpenWithDefaultHandler(const QString& strTarget, LaunchOutcome fnOutcome) {
    const QString strOpener = FindProgram(QStringLiteral("xdg-open"));
    if (strOpener.isEmpty()) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    if (const int nWhyNot = RunnableOrWhyNot(strOpener); nWhyNot != 0) {
        return nWhyNot;
    }
    const QString strScheme = SchemeOf(strTarget);
    const QString strAsker = FindProgram(QStringLiteral("xdg-mime"));
    // Nothing to ask about, or nobody to ask: xdg-open finds out for itself.
    if (strScheme.isEmpty() || strAsker.isEmpty()) {
        return StartDetached(strOpener, strTarget);
    }
    auto* pQuestion = new QProcess(this);
    pQuestion->setProgram(strAsker);
    pQuestion->setArguments({QStringLiteral("query"), QStringLiteral("default"),
                             QStringLiteral("x-scheme-handler/") + strScheme});
    pQuestion->setStandardInputFile(QProcess::nullDevice());
    pQuestion->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(pQuestion, &QProcess::finished, this,
            [this, pQuestion](int nExitCode, QProcess::ExitStatus exitStatus) {
                // Only a question that was answered, and answered with nothing, says that no
                // handler exists.
                const bool bNoHandler = exitStatus == QProcess::NormalExit && nExitCode == 0 &&
                                        pQuestion->readAllStandardOutput().trimmed().isEmpty();
                OnQuestionEnded(pQuestion, bNoHandler);
            });
    // Queued: a start that fails at once reports it from inside start(), before the caller has
    // heard that an answer is on its way.
    connect(
        pQuestion, &QProcess::errorOccurred, this,
        [this, pQuestion](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                OnQuestionEnded(pQuestion, false);
            }
        },
        Qt::QueuedConnection);
    m_mapAsking.emplace(pQuestion, PendingLaunch{strOpener, strTarget, std::move(fnOutcome)});
    pQuestion->start();
    return LAUNCH_ASKING;
}

int CXdgLauncher::OpenInWebBrowser(const QString& strAddress) {
    const QString strProgram = FindProgram(QStringLiteral("x-www-browser"));
    if (strProgram.isEmpty()) {
        return LAUNCH_FILE_NOT_FOUND;
    }
    return StartDetached(strProgram, strAddress);
}

void CXdgLauncher::OnQuestionEnded(QProcess* pQuestion, bool bNoHandler) {
    const auto it = m_mapAsking.find(pQuestion);
    if (it == m_mapAsking.end()) {
        return;
    }
    const PendingLaunch pending = std::move(it->second);
    m_mapAsking.erase(it);
    // Not deleted here: it may still be in the middle of emitting the signal that brought us.
    pQuestion->deleteLater();
    const int nResult =
        bNoHandler ? LAUNCH_NO_ASSOCIATION : StartDetached(pending.strOpener, pending.strTarget);
    if (pending.fnOutcome) {
        pending.fnOutcome(nResult);
    }
}
