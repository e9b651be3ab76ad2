#include "ui/web_links.h"

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>

#include "ui/message.h"
#include "ui/text_ids.h"

namespace {

bool HasHandlerFor(const QString& strScheme) {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/") + strScheme});
    if (!query.waitForFinished(5000)) {
        // No way to ask is no proof that nothing is there; let the launcher try.
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

void OpenWebAddress(IMessageBox& messageBox, const QString& strAddress, int bViaBrowser) {
    if (strAddress.isEmpty()) {
        return;
    }
    const QString strProgram = QStandardPaths::findExecutable(
        bViaBrowser != 0 ? QStringLiteral("x-www-browser") : QStringLiteral("xdg-open"));
    if (strProgram.isEmpty()) {
        return;  // like a program that is not there: nothing to say
    }
    if (bViaBrowser == 0) {
        const QString strScheme = QUrl(strAddress).scheme().toLower();
        if (strScheme.isEmpty() || !HasHandlerFor(strScheme)) {
            ShowPlainError(messageBox, TextId::MsgNoBrowser);
            return;
        }
    }
    if (::access(QFile::encodeName(strProgram).constData(), X_OK) != 0) {
        if (errno == EACCES) {
            ShowPlainError(messageBox, TextId::MsgAccessDenied);
        }
        return;
    }
    // An argument vector, never a shell: the address cannot become a command.
    QProcess::startDetached(strProgram, {strAddress});
}
