#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "test_files.h"
#include "wait_for.h"

// Stand-ins for the desktop's programs (xdg-open, xdg-mime, x-www-browser): real shell scripts
// in a folder that is, for the object's life, the whole PATH.
class CPathPrograms {
  public:
    static constexpr QFile::Permissions kRunnable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Writes its arguments where the test can see them, renamed into place so that a file that
    // is there is complete.
    static constexpr const char* kRecordLaunch =
        "d=\"${0%/*}\"; printf '%s|' \"$@\" > \"$d/launching\"; /bin/mv \"$d/launching\" "
        "\"$d/launched\"";

    CPathPrograms() : m_strPath(qEnvironmentVariable("PATH")) {
        qputenv("PATH", m_dir.path().toUtf8());
    }
    ~CPathPrograms() { qputenv("PATH", m_strPath.toUtf8()); }
    CPathPrograms(const CPathPrograms&) = delete;
    CPathPrograms& operator=(const CPathPrograms&) = delete;

    bool Program(const QString& strName, const QByteArray& body,
                 QFile::Permissions permissions = kRunnable,
                 const QByteArray& interpreter = "#!/bin/sh") const {
        return WriteWholeFile(Path(strName), interpreter + "\n" + body + "\n") &&
               QFile::setPermissions(Path(strName), permissions);
    }
    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    bool Exists(const char* szName) const { return QFile::exists(Path(szName)); }
    QByteArray Read(const char* szName) const { return ReadWholeFile(Path(szName)); }
    // What a program started with kRecordLaunch was given. It runs on its own; a slow machine
    // gets all the time it needs.
    QByteArray Launched() const {
        WaitFor([this] { return Exists("launched"); });
        return Read("launched");
    }

  private:
    QTemporaryDir m_dir;
    QString m_strPath;
};
