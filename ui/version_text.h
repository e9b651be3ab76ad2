#pragma once

#include <QString>

// The file version of a program file as "major.minor.patch.build". A name without a folder is
// looked for in the program's own folder first, then in the current directory. Returns 1 when
// the version was read; otherwise 0 with an empty text (no such file, or no version in it).
int GetFileVersionText(const QString& strFileName, QString& strVersion);
