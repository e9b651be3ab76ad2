#include "platform/file_access.h"

#include <unistd.h>

#include <QFile>
#include <cerrno>

int TestReadAccess(const QString& strPath) {
    if (strPath.isEmpty() || strPath.contains(QChar(0))) {
        return EINVAL;
    }
    if (::access(QFile::encodeName(strPath).constData(), R_OK) == 0) {
        return 0;
    }
    switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return ENOENT;
        case EACCES:
        case EPERM:
            return EACCES;
        default:
            return EINVAL;
    }
}
