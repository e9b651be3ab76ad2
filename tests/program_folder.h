#pragma once

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "test_files.h"
#include "test_paths.h"

// A temporary folder made the current directory for one test, the way the program's folder is
// when a user starts it. With sounds it holds a sound/ folder of six files.
class CProgramFolder {
  public:
    enum class Sounds { None, Empty, Real };

    explicit CProgramFolder(Sounds sounds = Sounds::Empty) : m_strPrevious(QDir::currentPath()) {
        if (sounds != Sounds::None) {
            QDir(m_dir.path()).mkdir(QStringLiteral("sound"));
            for (const char* name : {"Ding.mp3", "Bugle.mp3", "Sound of water.mp3",
                                     "Fresh Morning.mp3", "Ring_01.mp3", "Ring_02.mp3"}) {
                const QString strTarget = Path(QStringLiteral("sound/") + name);
                if (sounds == Sounds::Real) {
                    QFile::copy(PathIn(kProgramDir, "/sound/") + name, strTarget);
                } else {
                    WriteWholeFile(strTarget, QByteArray());
                }
            }
        }
        QDir::setCurrent(m_dir.path());
    }
    ~CProgramFolder() { QDir::setCurrent(m_strPrevious); }
    CProgramFolder(const CProgramFolder&) = delete;
    CProgramFolder& operator=(const CProgramFolder&) = delete;

    QString Path(const QString& strItem = QString()) const {
        return strItem.isEmpty() ? m_dir.path() : m_dir.filePath(strItem);
    }
    QByteArray Read(const QString& strItem) const { return ReadWholeFile(Path(strItem)); }
    bool Write(const QString& strItem, const QByteArray& content) const {
        return WriteWholeFile(Path(strItem), content);
    }

  private:
    QString m_strPrevious;
    QTemporaryDir m_dir;
};

// Tests of permission errors need a user whom the file system can refuse; root never is.
inline bool RunsAsRoot() {
    return ::geteuid() == 0;
}
