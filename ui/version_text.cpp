#include "ui/version_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/elf_version_note.h"

namespace {

// Where a program file of that name is: the first folder of the search that has it, or the name
// itself when it names a folder.
QString LocateProgramFile(const QString& strFileName) {
    if (strFileName.contains(QLatin1Char('/'))) {
        return strFileName;
    }
    const QStringList arrFolders = {QCoreApplication::applicationDirPath(), QDir::currentPath()};
    for (const QString& strFolder : arrFolders) {
        const QString strPath = QDir(strFolder).filePath(strFileName);
        if (!strFolder.isEmpty() && QFileInfo(strPath).isFile()) {
            return strPath;
        }
    }
    return {};
}

}  // namespace

int GetFileVersionText(const QString& strFileName, QString& strVersion) {
    strVersion.clear();
    if (strFileName.isEmpty()) {
        return 0;
    }
    const QString strPath = LocateProgramFile(strFileName);
    FileVersion version{};
    if (strPath.isEmpty() || !ReadElfVersionNote(strPath, version)) {
        return 0;
    }
    strVersion = QString::asprintf("%d.%d.%d.%d", version[0], version[1], version[2], version[3]);
    return 1;
}
