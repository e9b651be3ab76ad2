/*
 * Reads and edits numeric values in a text file made of bracketed sections and quoted names.
 * Nothing is cached: queries and changes read the file afresh, FindKey narrows its lines to one
 * key's range, and SplitValueLine and ParseDword take the lines in that range apart. SetDword
 * changes or adds a single value line and writes the other lines back as text, so comments and
 * values of other types survive a save.
 */
#include "platform/registry_store.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/text_file.h"

namespace {

// Callers pass key paths without this prefix; it is added both when matching a header and when
// writing one.
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\");

// Only trailing blanks are tolerated here, so callers trim the line first to accept an indented
// header.
bool IsSectionLine(const QString& strLine) {
    return strLine.startsWith('[') && strLine.trimmed().endsWith(']');
}

bool IsKeyHeader(const QString& strLine, const QString& strKeyPath) {
    const QString strTrimmed = strLine.trimmed();
    if (!IsSectionLine(strTrimmed)) {
        return false;
    }
    // Drops the two brackets and compares the rest without regard to case, so a header typed in
    // lower case still matches.
    return strTrimmed.mid(1, strTrimmed.size() - 2)
               .compare(kRoot + strKeyPath, Qt::CaseInsensitive) == 0;
}

// Backslashes are doubled before quotes are escaped; the other way round, the backslash put before
// a quote would be doubled too. The name a"b becomes "a\"b", which SplitValueLine turns back into
// a"b.
QString QuoteName(const QString& strName) {
    QString strQuoted = strName;
    strQuoted.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    return '"' + strQuoted + '"';
}

// Splits `"name"=data`; false when the line is no value line.
bool SplitValueLine(const QString& strLine, QString& strName, QString& strData) {
    if (!strLine.startsWith('"')) {
        return false;
    }
    QString strUnquoted;
    qsizetype i = 1;
    for (; i < strLine.size() && strLine[i] != '"'; ++i) {
        // A backslash makes the next character literal, so an escaped quote does not end the name.
        if (strLine[i] == '\\' && i + 1 < strLine.size()) {
            ++i;
        }
        strUnquoted += strLine[i];
    }
    // The loop ran off the line without meeting a closing quote.
    if (i >= strLine.size()) {
        return false;
    }
    // People who edit the file by hand put spaces around the equals sign.
    const QString strRest = strLine.mid(i + 1).trimmed();
    if (!strRest.startsWith('=')) {
        return false;
    }
    // The outputs are set only once the whole line has proved to be a value line.
    strName = strUnquoted;
    strData = strRest.mid(1).trimmed();
    return true;
}

// The number of "dword:" followed by one to eight hex digits in either case, as the registry
// editor's files and hand edits write it; nothing else.
std::optional<std::uint32_t> ParseDword(const QString& strData) {
    static const QString kDword = QStringLiteral("dword:");
    if (!strData.startsWith(kDword, Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    const QString strDigits = strData.mid(kDword.size());
    // Eight hex digits are exactly 32 bits, so the shifts below cannot push a digit out of the
    // result.
    if (strDigits.isEmpty() || strDigits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t nValue = 0;
    for (QChar c : strDigits) {
        const int nDigit = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (nDigit < 0) {
            return std::nullopt;
        }
        // For "1f" the value goes from 1 to 1 * 16 + 15 = 31.
        nValue = nValue << 4 | static_cast<std::uint32_t>(nDigit);
    }
    return nValue;
}

// Index range [first, last) of the key's value lines; first is -1 when the key is absent.
std::pair<qsizetype, qsizetype> FindKey(const QStringList& lines, const QString& strKeyPath) {
    // The first matching header wins, and a repeated section further down is not looked at. With
    // the header at index 2 and the next section at index 5 the range is [3, 5); a key without
    // lines gives an empty range, not -1.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsKeyHeader(lines[i], strKeyPath)) {
            qsizetype j = i + 1;
            while (j < lines.size() && !IsSectionLine(lines[j].trimmed())) {
                ++j;
            }
            return {i + 1, j};
        }
    }
    return {-1, -1};
}

}  // namespace

CRegistryStore::CRegistryStore(QString strFile) : m_strFile(std::move(strFile)) {}

QString CRegistryStore::DefaultFile() {
    const QString strOverride = qEnvironmentVariable("VORLANE_REGISTRY");
    // A variable that is set but empty counts as unset, here and for the configuration folder
    // below.
    if (!strOverride.isEmpty()) {
        return strOverride;
    }
    QString strConfig = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (strConfig.isEmpty()) {
        strConfig = QDir::homePath() + QStringLiteral("/.config");
    }
    return strConfig + QStringLiteral("/vorlane/registry.reg");
}

bool CRegistryStore::OpenKey(const QString& strKeyPath) const {
    const QByteArray path = QFile::encodeName(m_strFile);
    // This also fails when the file does not exist yet, so no key opens until a first SetDword has
    // created the store.
    if (::access(path.constData(), R_OK | W_OK) != 0) {
        return false;
    }
    const auto lines = ReadTextLines(m_strFile);
    return lines && FindKey(*lines, strKeyPath).first >= 0;
}

CRegistryStore::Query CRegistryStore::QueryDword(const QString& strKeyPath,
                                                 const QString& strValueName,
                                                 std::uint32_t& nValue) const {
    const auto lines = ReadTextLines(m_strFile);
    if (!lines) {
        return Query::Missing;
    }
    const auto [nFirst, nLast] = FindKey(*lines, strKeyPath);
    if (nFirst < 0) {
        return Query::Missing;
    }
    // The first line with the name decides, even if its data is no valid number and a later
    // duplicate would be. nValue is written only when the result is Value.
    for (qsizetype i = nFirst; i < nLast; ++i) {
        QString strName, strData;
        if (!SplitValueLine((*lines)[i].trimmed(), strName, strData) ||
            strName.compare(strValueName, Qt::CaseInsensitive) != 0) {
            continue;
        }
        const std::optional<std::uint32_t> nParsed = ParseDword(strData);
        if (!nParsed) {
            return Query::WrongType;
        }
        nValue = *nParsed;
        return Query::Value;
    }
    // A key without the value reads like a value that cannot be read.
    return Query::WrongType;
}

bool CRegistryStore::SetDword(const QString& strKeyPath, const QString& strValueName,
                              std::uint32_t nValue) {
    QStringList lines;
    // A store that does not exist is no failure: the lines stay empty and the file is built from
    // nothing.
    if (QFileInfo::exists(m_strFile)) {
        // Never replace a store this user may not write, nor one whose other values we
        // could not carry over.
        if (::access(QFile::encodeName(m_strFile).constData(), R_OK | W_OK) != 0) {
            return false;
        }
        auto read = ReadTextLines(m_strFile);
        if (!read) {
            return false;
        }
        lines = std::move(*read);
        // Blank lines at the end are dropped so that a new section is set off by exactly one.
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) {
            lines.removeLast();
        }
    }
    if (lines.isEmpty()) {
        lines << QStringLiteral("REGEDIT4");
    }

    // Padded to eight lower-case digits, so 31 is written as dword:0000001f.
    const QString strValueLine = QuoteName(strValueName) + QStringLiteral("=dword:") +
                                 QStringLiteral("%1").arg(nValue, 8, 16, QChar('0'));
    auto [nFirst, nLast] = FindKey(lines, strKeyPath);
    if (nFirst < 0) {
        lines << QString() << '[' + kRoot + strKeyPath + ']' << strValueLine;
    } else {
        bool bReplaced = false;
        for (qsizetype i = nFirst; i < nLast && !bReplaced; ++i) {
            QString strName, strData;
            if (SplitValueLine(lines[i].trimmed(), strName, strData) &&
                strName.compare(strValueName, Qt::CaseInsensitive) == 0) {
                // Only the first match is replaced, the same one QueryDword reads. The line takes
                // on the caller's spelling of the name.
                lines[i] = strValueLine;
                bReplaced = true;
            }
        }
        if (!bReplaced) {
            qsizetype nInsert = nLast;
            while (nInsert > nFirst && lines[nInsert - 1].trimmed().isEmpty()) {
                --nInsert;
            }
            lines.insert(nInsert, strValueLine);
        }
    }

    // The folder has to exist before the write, and mkpath also succeeds when it is already there.
    if (!QDir().mkpath(QFileInfo(m_strFile).absolutePath())) {
        return false;
    }
    return WriteTextLines(m_strFile, lines);
}
