#include "fuzz_files.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

QString ScratchPath(const QString& strName) {
    static const QTemporaryDir folder = [] {
        const QString strShm = QStringLiteral("/dev/shm");
        const QString strBase = QDir(strShm).exists() ? strShm : QDir::tempPath();
        return QTemporaryDir(strBase + QStringLiteral("/vorlane-fuzz-XXXXXX"));
    }();
    Require(folder.isValid(), "a scratch folder can be made");
    return folder.filePath(strName);
}

void WriteScratch(const QString& strFile, const QByteArray& bytes) {
    QFile file(strFile);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    Require(file.write(bytes) == bytes.size(), "the scratch file takes the input whole");
}

QByteArray ReadScratch(const QString& strFile) {
    QFile file(strFile);
    Require(file.open(QIODevice::ReadOnly), "the scratch file opens for reading");
    return file.readAll();
}

bool IsUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    decoder.decode(bytes);
    return !decoder.hasError();
}

void Require(bool bHolds, const char* pszWhat) {
    if (!bHolds) {
        std::fprintf(stderr, "property broken: %s\n", pszWhat);
        std::abort();
    }
}
