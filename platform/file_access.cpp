#include "platform/file_access.h"

#include <unistd.h>

#include <QFile>
#include <cerrno>

static_assert(kAccessMissing == ENOENT && kAccessDenied == EACCES && kAccessInvalid == EINVAL);

int TestReadAccess(const QString& strPath) {
    if (strPath.isEmpty() || strPath.contains(QChar(0))) {
        return kAccessInvalid;
    }
    if (::access(QFile::encodeName(strPath).constData(), R_OK) == 0) {
        return kAccessGranted;
    }
    const int nError = errno;
    switch (nError) {
        case ENOENT:
        case ENOTDIR:
            return kAccessMissing;
        case EACCES:
        case EPERM:
            return kAccessDenied;
        case EINVAL:
            return kAccessInvalid;
        default:
            return nError;
    }
}
