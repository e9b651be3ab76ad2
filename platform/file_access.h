#pragma once

#include <QString>

// The outcomes of the read test, with the values the program's callers have always compared
// against (those of errno on Linux and Windows alike).
constexpr int kAccessGranted = 0;
constexpr int kAccessMissing = 2;   // ENOENT
constexpr int kAccessDenied = 13;   // EACCES
constexpr int kAccessInvalid = 22;  // EINVAL

// Whether the file or folder may be read: kAccessGranted, kAccessMissing when it does not exist,
// kAccessDenied when access is denied, kAccessInvalid when the path itself is no valid path (empty,
// or with a null character in it). Any other failure (a loop of symbolic links, a name too
// long, an I/O error) gives its own errno, which none of the callers stops at: what they do next
// with the file finds out what it is worth.
int TestReadAccess(const QString& strPath);
