#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

namespace {

// The file a write lands in: a link is followed, so that the link itself stays a link.
QString FinalFile(const QString& strFile) {
    QFileInfo info(strFile);
    for (int nDepth = 0; nDepth < 40 && info.isSymLink(); ++nDepth) {
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? strFile : info.filePath();
}

// A new, empty file beside the target that nobody else can have opened; -1 when none could be
// made. The mode is the target's own when it exists, else what the umask leaves of 0666.
int CreateTempBeside(const QByteArray& target, QByteArray& temp) {
    struct stat st {};
    const bool bExists = ::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode);
    // A file this user may not write is not replaced behind its back through the folder.
    if (bExists && ::access(target.constData(), W_OK) != 0) {
        return -1;
    }
    for (int nTry = 0; nTry < 100; ++nTry) {
        temp = target + '.' +
               QByteArray::number(QRandomGenerator::global()->generate64(), 36).right(8) + ".tmp";
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        if (bExists && ::fchmod(fd, st.st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(temp.constData());
            return -1;
        }
        return fd;
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype nLeft = data.size();
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(fd, p, static_cast<size_t>(nLeft));
        if (nWritten < 0 && errno == EINTR) {
            continue;
        }
        if (nWritten <= 0) {
            return false;
        }
        p += nWritten;
        nLeft -= nWritten;
    }
    return true;
}

// Every step is checked, the data reach the disk before the rename, and a failure anywhere
// before the rename leaves the old file as it was: a full disk must never turn into an empty
// settings file that still counts as written.
bool ReplaceFile(const QString& strFile, const QByteArray& data) {
    const QByteArray target = QFile::encodeName(FinalFile(strFile));
    QByteArray temp;
    const int fd = CreateTempBeside(target, temp);
    if (fd < 0) {
        return false;
    }
    const bool bWritten = WriteAll(fd, data) && ::fsync(fd) == 0;
    // A failed close may be the first news of a failed write on some file systems.
    const bool bClosed = ::close(fd) == 0;
    if (!bWritten || !bClosed || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // The new name itself lasts only once the folder is on the disk too. The file has been
    // replaced by now whatever this gives, and some file systems cannot sync a folder at all.
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    const int fdFolder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdFolder >= 0) {
        ::fsync(fdFolder);
        ::close(fdFolder);
    }
    return true;
}

}  // namespace

std::optional<QStringList> ReadTextLines(const QString& strFile) {
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QString strText = QString::fromUtf8(file.readAll());
    // A file that went through several editors may carry the mark more than once; a mark left
    // over would hide the first section from the reader, while a save writes after it.
    while (strText.startsWith(QChar(0xFEFF))) {
        strText.remove(0, 1);
    }
    strText.remove('\r');
    QStringList lines = strText.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool WriteTextLines(const QString& strFile, const QStringList& lines) {
    return ReplaceFile(strFile, (lines.join('\n') + '\n').toUtf8());
}
