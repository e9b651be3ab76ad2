#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The lines of a UTF-8 text file, with a leading BOM and CRs dropped; nothing when the file
// cannot be read.
std::optional<QStringList> ReadTextLines(const QString& strFile);

// Replaces the file whole with the lines, or leaves it as it was: never a torn file.
bool WriteTextLines(const QString& strFile, const QStringList& lines);
