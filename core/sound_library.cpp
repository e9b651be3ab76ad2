#include "core/sound_library.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/file_access.h"
#include "platform/private_profile.h"
#include "text/language.h"
#include "text/text_ids.h"
#include "text/texts.h"

namespace {

constexpr int kChineseNameSize = 256;
const QString kExtension = QStringLiteral(".mp3");

QStringList SoundFiles(int nLimit) {
    QDir folder(SoundFolder());
    folder.setNameFilters({QStringLiteral("*") + kExtension});
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    // Only names matter; the case-insensitive filter stands in for the Windows file search.
    QStringList arrFiles = folder.entryList();
    if (arrFiles.size() > nLimit) {
        arrFiles = arrFiles.mid(0, nLimit);
    }
    return arrFiles;
}

}  // namespace

QString SoundFolder() {
    return QDir::currentPath() + QStringLiteral("/sound");
}

QString ResolveSoundPath(const QString& strStored) {
    // A pipe or a device stored by the user is no path gone stale: it is kept, so that the
    // check and the alert say it cannot be played instead of sounding another file unasked.
    const QFileInfo stored(strStored);
    if (!strStored.isEmpty() && stored.exists() && !stored.isFile() && !stored.isDir()) {
        return strStored;
    }
    // A path written on Windows separates its folders with backslashes.
    const QString strFileName = strStored.mid(std::max(strStored.lastIndexOf(QLatin1Char('/')),
                                                       strStored.lastIndexOf(QLatin1Char('\\'))) +
                                              1);
    QStringList arrCandidates = {strStored};
    if (!strFileName.isEmpty()) {
        arrCandidates.append(SoundFolder() + QLatin1Char('/') + strFileName);
    }
    arrCandidates.append(QDir::currentPath() + LoadText(TextId::DefaultSound));
    for (const QString& strPath : arrCandidates) {
        if (!strPath.isEmpty() && QFileInfo(strPath).isFile()) {
            return strPath;
        }
    }
    return strStored;
}

int CheckSoundFolder() {
    switch (TestReadAccess(SoundFolder())) {
        case kAccessMissing:
            return 1;
        case kAccessDenied:
            return 3;
        case kAccessInvalid:
            return 4;
        default:
            break;
    }
    // Seven stands for seven or more.
    return SoundFiles(kSoundCount + 1).size() == kSoundCount ? 0 : 2;
}

unsigned SoundFolderMessage(int nState) {
    switch (nState) {
        case 1:
            return TextId::MsgFolderMissing;
        case 2:
            return TextId::MsgFolderDamaged;
        case 3:
            return TextId::MsgFolderDenied;
        case 4:
            return TextId::MsgUnknownError;
        default:
            return 0;
    }
}

bool ListSounds(std::vector<QString>& arrNames, std::vector<QString>& arrPaths) {
    arrNames.clear();
    arrPaths.clear();
    const QStringList arrFiles = SoundFiles(kSoundCount + 1);
    if (arrFiles.size() != kSoundCount) {
        return false;
    }
    const QString strFolder = SoundFolder();
    const QString strSection = LoadText(TextId::EnglishToChinese);
    for (const QString& strFile : arrFiles) {
        arrPaths.push_back(strFolder + '/' + strFile);
        const QString strTitle = strFile.left(strFile.size() - kExtension.size());
        if (g_nLanguage == LanguageChinese) {
            arrNames.push_back(ReadProfileString(strSection, strTitle, QString(), kChineseNameSize,
                                                 QString::fromLatin1(kSoundNameFile)));
        } else if (g_nLanguage == LanguageEnglish) {
            arrNames.push_back(strTitle);
        } else {
            arrNames.push_back(strFile);
        }
    }
    return true;
}

QString SoundPathForName(const std::vector<QString>& arrNames, const std::vector<QString>& arrPaths,
                         const QString& strName) {
    for (std::size_t k = 0; k < arrNames.size() && k < arrPaths.size(); ++k) {
        if (arrNames[k] == strName) {
            return arrPaths[k];
        }
    }
    return QString();
}

int SoundLineForPath(const std::vector<QString>& arrPaths, const QString& strPath) {
    for (std::size_t k = 0; k < arrPaths.size(); ++k) {
        if (arrPaths[k] == strPath) {
            return static_cast<int>(k);
        }
    }
    return 0;
}
