#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The largest text file read: far more than any settings file holds, and little enough that a
// file that is no settings file at all cannot use up the memory.
inline constexpr qint64 kMaxTextFileSize = qint64(1) << 20;

// The lines of a text file, with leading BOMs and CRs dropped. The text is UTF-16 when it starts
// with a BOM of UTF-16 (little or big endian), else UTF-8. Nothing when the file cannot be read:
// it is missing or may not be read, it is no regular file (a pipe, a device, a folder; a link to
// a regular file is fine), it is larger than kMaxTextFileSize, or it is not valid in its
// encoding, whose bytes a rewrite from the lines would lose. Never waits for a writer of a pipe.
// pstrWhy, when given, receives why the file could not be read, in the system's words.
std::optional<QStringList> ReadTextLines(const QString& strFile, QString* pstrWhy = nullptr);

// Replaces the file whole with the lines in UTF-8, or leaves it exactly as it was and false:
// never a torn or empty file, also on a full disk or when the program is killed midway. The data
// are on the disk before the old file goes; a file that exists keeps its mode. What stands at
// the path and is no regular file (a folder, a pipe, a device) is never replaced. pstrWhy, when
// given, receives why the write failed, in the system's words ("No space left on device").
bool WriteTextLines(const QString& strFile, const QStringList& lines, QString* pstrWhy = nullptr);
