#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>

namespace {

// What stands at a path and is no regular file, in the system's words: a folder is one, and a
// pipe or a device may be read from but holds no text of ours.
int NotARegularFile(mode_t nMode) {
    return S_ISDIR(nMode) ? EISDIR : EINVAL;
}

// Nothing when nothing failed.
void TellWhy(QString* pstrWhy, int nError) {
    if (pstrWhy != nullptr) {
        *pstrWhy = nError == 0 ? QString() : qt_error_string(nError);
    }
}

// False for no path at all, and for one that the system would read cut short at its null
// character: another file than the one named.
bool IsValidPath(const QString& strFile) {
    return !strFile.isEmpty() && !strFile.contains(QChar(0));
}

// The bytes of a regular file of at most kMaxTextFileSize; else the errno of why not.
int ReadRegularFile(const QByteArray& path, QByteArray& data) {
    // Looked at before it is opened, since opening a device may already act on it (a terminal,
    // a tape that rewinds); the opened file is looked at again, as the path may have changed.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        return errno;
    }
    if (!S_ISREG(st.st_mode)) {
        return NotARegularFile(st.st_mode);
    }
    // A pipe put there meanwhile would otherwise hold the open until someone writes into it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno;
    }
    int nError = 0;
    if (::fstat(fd, &st) != 0) {
        nError = errno;
    } else if (!S_ISREG(st.st_mode)) {
        nError = NotARegularFile(st.st_mode);
    } else if (st.st_size > kMaxTextFileSize) {
        nError = EFBIG;
    } else {
        // Room for one byte more than the size, so that a file that has grown since is noticed,
        // and for no more than one byte past the limit in any case.
        data.resize(static_cast<qsizetype>(st.st_size) + 1);
        qsizetype nHave = 0;
        for (;;) {
            if (nHave == data.size()) {
                if (data.size() > kMaxTextFileSize) {
                    nError = EFBIG;
                    break;
                }
                data.resize(std::min<qsizetype>(data.size() * 2, kMaxTextFileSize + 1));
            }
            const ssize_t nRead =
                ::read(fd, data.data() + nHave, static_cast<size_t>(data.size() - nHave));
            if (nRead < 0 && errno == EINTR) {
                continue;
            }
            if (nRead < 0) {
                nError = errno;
                break;
            }
            if (nRead == 0) {
                break;
            }
            nHave += nRead;
        }
        data.resize(nHave);
    }
    ::close(fd);
    return nError;
}

bool HasLoneSurrogate(const QString& strText) {
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (strText[i].isHighSurrogate() && i + 1 < strText.size() &&
            strText[i + 1].isLowSurrogate()) {
            ++i;
        } else if (strText[i].isSurrogate()) {
            return true;
        }
    }
    return false;
}

// The text in the encoding its BOM names, UTF-8 without one; nothing when the bytes are not
// valid in it. Windows' editors save UTF-16 with a BOM; a file in a legacy code page (GBK) is
// no valid UTF-8, and is refused rather than read as replacement characters that a save would
// then write in place of the user's bytes.
std::optional<QString> DecodeText(const QByteArray& data) {
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    QByteArrayView bytes(data);
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
    }
    if (encoding != QStringConverter::Utf8) {
        bytes = bytes.sliced(2);
        if (bytes.size() % 2 != 0) {
            return std::nullopt;
        }
    }
    // Stateless, so that a sequence cut off at the end counts as an error; the BOMs are
    // dropped below, all of them alike.
    QStringDecoder decoder(
        encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString strText = decoder.decode(bytes);
    if (decoder.hasError() || HasLoneSurrogate(strText)) {
        return std::nullopt;
    }
    return strText;
}

// The file a write lands in: a link is followed, so that the link itself stays a link.
QString FinalFile(const QString& strFile) {
    QFileInfo info(strFile);
    for (int nDepth = 0; nDepth < 40 && info.isSymLink(); ++nDepth) {
        info.setFile(info.symLinkTarget());
    }
    return info.isSymLink() ? strFile : info.filePath();
}

// A new, empty file beside the target that nobody else can have opened, in fd; else the errno
// of why none could be made. The mode is the target's own when it exists, else what the umask
// leaves of 0666.
int CreateTempBeside(const QByteArray& target, QByteArray& temp, int& fd) {
    struct stat st {};
    const bool bExists = ::stat(target.constData(), &st) == 0;
    // A folder, a pipe or a device at the path is none of ours to replace, and the rename would
    // put a file in the place of a pipe or a device.
    if (bExists && !S_ISREG(st.st_mode)) {
        return NotARegularFile(st.st_mode);
    }
    // A file this user may not write is not replaced behind its back through the folder.
    if (bExists && ::access(target.constData(), W_OK) != 0) {
        return errno;
    }
    for (int nTry = 0; nTry < 100; ++nTry) {
        temp = target + '.' +
               QByteArray::number(QRandomGenerator::global()->generate64(), 36).right(8) + ".tmp";
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return errno;
        }
        if (bExists && ::fchmod(fd, st.st_mode & 07777) != 0) {
            const int nError = errno;
            ::close(fd);
            ::unlink(temp.constData());
            return nError;
        }
        return 0;
    }
    return EEXIST;
}

int WriteAll(int fd, const QByteArray& data) {
    const char* p = data.constData();
    qsizetype nLeft = data.size();
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(fd, p, static_cast<size_t>(nLeft));
        if (nWritten < 0 && errno == EINTR) {
            continue;
        }
        if (nWritten < 0) {
            return errno;
        }
        if (nWritten == 0) {
            return EIO;
        }
        p += nWritten;
        nLeft -= nWritten;
    }
    return 0;
}

// Every step is checked, the data reach the disk before the rename, and a failure anywhere
// before the rename leaves the old file as it was: a full disk must never turn into an empty
// settings file that still counts as written. 0, or the errno of the step that failed.
int ReplaceFile(const QString& strFile, const QByteArray& data) {
    const QByteArray target = QFile::encodeName(FinalFile(strFile));
    QByteArray temp;
    int fd = -1;
    if (const int nError = CreateTempBeside(target, temp, fd); nError != 0) {
        return nError;
    }
    int nError = WriteAll(fd, data);
    if (nError == 0 && ::fsync(fd) != 0) {
        nError = errno;
    }
    // A failed close may be the first news of a failed write on some file systems.
    if (::close(fd) != 0 && nError == 0) {
        nError = errno;
    }
    if (nError == 0 && ::rename(temp.constData(), target.constData()) != 0) {
        nError = errno;
    }
    if (nError != 0) {
        ::unlink(temp.constData());
        return nError;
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
    return 0;
}

}  // namespace

std::optional<QStringList> ReadTextLines(const QString& strFile, QString* pstrWhy) {
    if (!IsValidPath(strFile)) {
        TellWhy(pstrWhy, EINVAL);
        return std::nullopt;
    }
    QByteArray data;
    if (const int nError = ReadRegularFile(QFile::encodeName(strFile), data); nError != 0) {
        TellWhy(pstrWhy, nError);
        return std::nullopt;
    }
    std::optional<QString> strText = DecodeText(data);
    if (!strText) {
        TellWhy(pstrWhy, EILSEQ);
        return std::nullopt;
    }
    // A file that went through several editors may carry the mark more than once; a mark left
    // over would hide the first section from the reader, while a save writes after it. The CRs
    // go first: a save drops them, and a mark behind one would be the file's first character
    // at the next read.
    strText->remove('\r');
    while (strText->startsWith(QChar(0xFEFF))) {
        strText->remove(0, 1);
    }
    QStringList lines = strText->split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool WriteTextLines(const QString& strFile, const QStringList& lines, QString* pstrWhy) {
    const int nError =
        IsValidPath(strFile) ? ReplaceFile(strFile, (lines.join('\n') + '\n').toUtf8()) : EINVAL;
    TellWhy(pstrWhy, nError);
    return nError == 0;
}
