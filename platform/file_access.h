#pragma once

#include <QString>

// Whether the file or folder may be read: 0, or ENOENT (2) when it does not exist, EACCES (13)
// when access is denied, EINVAL (22) for anything else wrong with the path.
int TestReadAccess(const QString& strPath);
