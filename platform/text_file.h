#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The lines of a UTF-8 text file, with a leading BOM and CRs dropped; nothing when the file
// cannot be read.
std::optional<QStringList> ReadTextLines(const QString& strFile);

// Replaces the file whole with the lines, or leaves it exactly as it was and false: never a torn
// or empty file, also on a full disk or when the program is killed midway. The data are on the
// disk before the old file goes; a file that exists keeps its mode.
bool WriteTextLines(const QString& strFile, const QStringList& lines);
