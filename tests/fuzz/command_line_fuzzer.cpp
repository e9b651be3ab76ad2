// A later start's arguments and the request it sends the window come from whoever runs it, and
// a name from either ends up in the ring, the notice and a status bar's line. Whatever they
// hold: a name is taken only as it was typed, the window sees what was sent, a name the check
// lets through needs nothing replaced to be shown, and the status stays one line in its order.

#include <QByteArrayList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/command_line.h"
#include "core/countdown_name.h"
#include "core/countdown_status.h"
#include "fuzz_files.h"
#include "text/language.h"

// The active language, which text/language.cpp defines beside the resource module it would
// bring in; the name check reads only this.
int g_nLanguage = 0;

namespace {

// Qt's JSON writer and reader each drop a byte order mark at the start of a string, which
// nobody sees in a name; the names are compared without those.
std::optional<QString> Unmarked(std::optional<QString> strText) {
    while (strText && strText->startsWith(QChar(0xFEFF))) {
        strText->remove(0, 1);
    }
    return strText;
}

bool SameCommand(const CommandLine& a, const CommandLine& b) {
    return a.action == b.action && a.nSeconds == b.nSeconds &&
           Unmarked(a.strName) == Unmarked(b.strName) && a.bReplace == b.bReplace &&
           a.bJson == b.bJson && a.strStartupId == b.strStartupId &&
           a.strActivationToken == b.strActivationToken;
}

// What a command is once it has been sent: the window reads it back as it was.
void RequireTravels(const CommandLine& command) {
    const QByteArray line = EncodeCommand(command);
    Require(!line.contains('\n'), "a request is one line");
    const std::optional<CommandLine> back = DecodeCommand(line);
    Require(back && SameCommand(*back, command), "a request is read back as it was sent");
}

void RequireShownOnOneLine(const QString& strName) {
    for (const int nLanguage : {int{LanguageChinese}, int{LanguageEnglish}}) {
        g_nLanguage = nLanguage;
        if (CountdownNameFault(strName.trimmed()) == 0) {
            Require(NameOnOneLine(strName.trimmed()) == strName.trimmed(),
                    "a name that passes the check is shown as it is");
        }
    }
    g_nLanguage = 0;

    CountdownStatus status;
    status.state = CountdownStatus::State::Alerting;
    status.strName = strName;
    const QString strLine = status.Line();
    for (qsizetype i = 0; i < strLine.size(); ++i) {
        const QChar c = strLine[i];
        Require(!IsLayoutControl(c.unicode()), "the status line holds no layout control");
        if (c.isHighSurrogate()) {
            Require(i + 1 < strLine.size() && strLine[++i].isLowSurrogate(),
                    "the status line holds no lone surrogate");
        } else {
            Require(!c.isLowSurrogate(), "the status line holds no lone surrogate");
        }
    }
    const QByteArray json = status.Json();
    Require(!json.contains('\n') && json.isValidUtf8(), "the status object is one line of UTF-8");
    for (const QChar c : QString::fromUtf8(json)) {
        Require(!IsLayoutControl(c.unicode()), "the status object escapes every layout control");
    }
    const QJsonDocument document = QJsonDocument::fromJson(json);
    Require(document.isObject() &&
                Unmarked(document.object().value(QStringLiteral("name")).toString()) ==
                    Unmarked(strName),
            "the status object reads back with the name exactly");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const QByteArray bytes = InputBytes(pData, nSize);

    // The input as a request from another start.
    if (const std::optional<CommandLine> command = DecodeCommand(bytes)) {
        RequireTravels(*command);
        if (command->strName) {
            RequireShownOnOneLine(*command->strName);
        }
    }

    // The input as the arguments of a start, split where a NUL would end each, decoded as the
    // program decodes them.
    const QByteArrayList arguments = bytes.split('\0');
    QStringList decoded;
    for (const QByteArray& argument : arguments) {
        decoded << QString::fromLocal8Bit(argument);
    }
    QString strError;
    if (const std::optional<CommandLine> command = ParseCommandLine(decoded, strError)) {
        if (command->strName) {
            const qsizetype nName = decoded.indexOf(QStringLiteral("--name")) + 1;
            Require(nName > 0, "a name comes after --name");
            // The decoder drops a byte order mark at the start, which nobody sees in a name.
            QByteArray typed = arguments[nName];
            if (typed.startsWith("\xef\xbb\xbf")) {
                typed.remove(0, 3);
            }
            Require(command->strName->toUtf8() == typed, "a name is taken only as it was typed");
        }
        if (command->action != CommandLine::Action::Help &&
            command->action != CommandLine::Action::Version) {
            RequireTravels(*command);
        }
    } else {
        Require(!strError.isEmpty(), "arguments that make no command say why");
    }

    // The same code units read as UTF-16, as a name: lone surrogates, controls, anything.
    RequireShownOnOneLine(
        QString(reinterpret_cast<const QChar*>(pData), static_cast<qsizetype>(nSize / 2)));
    return 0;
}
