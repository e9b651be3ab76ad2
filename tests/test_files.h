#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Whole-file reads and writes for tests; folders are made as needed.

inline QByteArray ReadWholeFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False when the file could not be written.
inline bool WriteWholeFile(const QString& strPath, const QByteArray& content) {
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A language store holding the program's key with one value line, such as
// "\"Language\"=dword:00000001".
inline bool WriteLanguageStore(const QString& strPath, const QByteArray& valueLine) {
    return WriteWholeFile(
        strPath,
        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Keldrin\\Vorlane]\n" + valueLine + "\n");
}
