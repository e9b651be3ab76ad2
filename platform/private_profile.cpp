#include "platform/private_profile.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <tuple>

#include "platform/text_file.h"

namespace {

// The name inside "[name]", or nothing when the line is no section header.
std::optional<QString> SectionName(const QString& strLine) {
    const QString strTrimmed = strLine.trimmed();
    if (!strTrimmed.startsWith('[')) {
        return std::nullopt;
    }
    const qsizetype nClose = strTrimmed.indexOf(']');
    return (nClose < 0 ? strTrimmed.mid(1) : strTrimmed.mid(1, nClose - 1)).trimmed();
}

bool IsKeyLine(const QString& strLine, const QString& strKey, QString* pValue = nullptr) {
    const qsizetype nEquals = strLine.indexOf('=');
    if (nEquals < 0 || strLine.left(nEquals).trimmed().compare(strKey, Qt::CaseInsensitive) != 0) {
        return false;
    }
    if (pValue != nullptr) {
        *pValue = strLine.mid(nEquals + 1).trimmed();
    }
    return true;
}

// Line index range [first, last) of a section's body; first is -1 when it is missing.
std::pair<qsizetype, qsizetype> FindSection(const QStringList& lines, const QString& strSection) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = SectionName(lines[i]);
        if (name && name->compare(strSection, Qt::CaseInsensitive) == 0) {
            qsizetype j = i + 1;
            while (j < lines.size() && !SectionName(lines[j])) {
                ++j;
            }
            return {i + 1, j};
        }
    }
    return {-1, -1};
}

QString OneLine(QString strText) {
    strText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    strText.replace('\r', ' ').replace('\n', ' ');
    return strText;
}

// Every copy of it: the reader would find a second one once the first is gone.
void DropSection(QStringList& lines, const QString& strSection) {
    for (auto [nFirst, nLast] = FindSection(lines, strSection); nFirst >= 0;
         std::tie(nFirst, nLast) = FindSection(lines, strSection)) {
        lines.remove(nFirst - 1, nLast - nFirst + 1);
    }
}

// What writing the one value does to the lines of the file.
void SetKeyLine(QStringList& lines, const ProfileEntry& entry) {
    const QString strSectionName = OneLine(entry.strSection);
    if (entry.bDropSection) {
        DropSection(lines, strSectionName);
        return;
    }
    const QString strKeyName = OneLine(entry.strKey).replace('=', ' ');
    const QString strLine = strKeyName + '=' + OneLine(entry.strValue);

    const auto [nFirst, nLast] = FindSection(lines, strSectionName);
    if (nFirst < 0) {
        lines << '[' + strSectionName + ']' << strLine;
        return;
    }
    for (qsizetype i = nFirst; i < nLast; ++i) {
        if (IsKeyLine(lines[i], strKeyName)) {
            lines[i] = strLine;
            return;
        }
    }
    qsizetype nInsert = nLast;
    while (nInsert > nFirst && lines[nInsert - 1].trimmed().isEmpty()) {
        --nInsert;
    }
    lines.insert(nInsert, strLine);
}

QString LookUp(const QStringList& lines, const ProfileQuery& query) {
    QString strResult = query.strDefault;
    const auto [nFirst, nLast] = FindSection(lines, query.strSection);
    for (qsizetype i = nFirst; i >= 0 && i < nLast; ++i) {
        QString strValue;
        if (IsKeyLine(lines[i], query.strKey, &strValue)) {
            strResult = strValue;
            break;
        }
    }
    return strResult.left(std::max(query.nSize - 1, 0));
}

}  // namespace

QString ReadProfileString(const QString& strSection, const QString& strKey,
                          const QString& strDefault, int nSize, const QString& strFile) {
    // A file that cannot be read holds no section, and so gives every default.
    return LookUp(ReadTextLines(strFile).value_or(QStringList()),
                  {strSection, strKey, strDefault, nSize});
}

QStringList ReadProfileStrings(const QList<ProfileQuery>& queries, const QString& strFile) {
    if (queries.isEmpty()) {
        return {};
    }
    return ProfileStringsIn(queries, ReadTextLines(strFile).value_or(QStringList()));
}

QStringList ProfileStringsIn(const QList<ProfileQuery>& queries, const QStringList& lines) {
    QStringList values;
    for (const ProfileQuery& query : queries) {
        values << LookUp(lines, query);
    }
    return values;
}

bool WriteProfileString(const QString& strSection, const QString& strKey, const QString& strValue,
                        const QString& strFile, QString* pstrWhy) {
    return WriteProfileStrings({{strSection, strKey, strValue}}, strFile, pstrWhy);
}

bool WriteProfileStrings(const QList<ProfileEntry>& entries, const QString& strFile,
                         QString* pstrWhy) {
    if (pstrWhy != nullptr) {
        pstrWhy->clear();
    }
    if (entries.isEmpty()) {
        return true;
    }
    QStringList lines;
    if (QFileInfo::exists(strFile)) {
        // A file we could not read back whole, or may not write, is left as it is.
        if (::access(QFile::encodeName(strFile).constData(), W_OK) != 0) {
            if (pstrWhy != nullptr) {
                *pstrWhy = qt_error_string(errno);
            }
            return false;
        }
        auto read = ReadTextLines(strFile, pstrWhy);
        if (!read) {
            return false;
        }
        // Blank lines alone are no content to keep; a new section would follow them.
        if (std::any_of(read->begin(), read->end(),
                        [](const QString& strLine) { return !strLine.trimmed().isEmpty(); })) {
            lines = std::move(*read);
        }
    }
    for (const ProfileEntry& entry : entries) {
        SetKeyLine(lines, entry);
    }
    return WriteTextLines(strFile, lines, pstrWhy);
}
