#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// INI files with the private-profile rules: sections and keys match without regard to case, a
// key written again keeps its place, a missing or unreadable file or a missing key gives the
// default, and a value read back is cut to nSize - 1 characters. Files are read as
// ReadTextLines reads them (UTF-8, or UTF-16 after its BOM; CRLF accepted), are written in
// UTF-8, and every write replaces the file atomically.

QString ReadProfileString(const QString& strSection, const QString& strKey,
                          const QString& strDefault, int nSize, const QString& strFile);

// One key to read back, with its default and buffer length.
struct ProfileQuery {
    QString strSection;
    QString strKey;
    QString strDefault;
    int nSize = 0;
};

// The same as a ReadProfileString for each query in turn, in their order, from one read of the
// file: a set of values read at once is one state of the file, not a mix of two.
QStringList ReadProfileStrings(const QList<ProfileQuery>& queries, const QString& strFile);

// The same, from the lines of a file already read with ReadTextLines.
QStringList ProfileStringsIn(const QList<ProfileQuery>& queries, const QStringList& lines);

// Creates the file and the section when missing. Line breaks in any argument become spaces so
// that a value can never add a line or a key. False when the file could not be written, with
// pstrWhy, when given, set to why in the system's words; an existing file that this user may not
// read, or that cannot be read whole (see ReadTextLines), is never replaced.
bool WriteProfileString(const QString& strSection, const QString& strKey, const QString& strValue,
                        const QString& strFile, QString* pstrWhy = nullptr);

// One key of a section and the value it is given; or, with bDropSection, the removal of the
// whole section, every line from its header to the next one, as when a section is written
// afresh with only the keys that follow.
struct ProfileEntry {
    QString strSection;
    QString strKey;
    QString strValue;
    bool bDropSection = false;
};

// The same as a WriteProfileString for each entry in turn, but as one replacement of the file:
// either all of them are in it or none is. False, with the file as it was, when it could not be
// written; pstrWhy, when given, then receives why.
bool WriteProfileStrings(const QList<ProfileEntry>& entries, const QString& strFile,
                         QString* pstrWhy = nullptr);
