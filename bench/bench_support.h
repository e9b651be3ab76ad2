#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/message_box.h"

// Nobody answers message boxes during a benchmark.
class CSilentMessageBox final : public IMessageBox {
  public:
    int Show(QWidget*, const QString&, const QString&, unsigned) override { return IDOK; }
};

// Makes the folder the current directory with the six sound files the window checks for.
inline void EnterProgramFolder(const QTemporaryDir& dir) {
    QDir(dir.path()).mkdir(QStringLiteral("sound"));
    for (int i = 0; i < 6; ++i) {
        QFile(dir.filePath(QStringLiteral("sound/%1.mp3").arg(i))).open(QIODevice::WriteOnly);
    }
    QDir::setCurrent(dir.path());
}
