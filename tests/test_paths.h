#pragma once

#include <QString>

// Where the build put the program and the test fixtures, and where the sources lie. They are
// defined in a source file the build writes, so that no other test file's compiled form names
// the clone's folder, and the compiler cache serves every clone of the project alike.
extern const char kProgramDir[];
extern const char kFixturesDir[];
extern const char kSourceDir[];

// The path szRelative (empty, or starting with a slash) inside the folder szDir.
inline QString PathIn(const char* szDir, const char* szRelative = "") {
    return QString::fromUtf8(szDir) + QString::fromUtf8(szRelative);
}
