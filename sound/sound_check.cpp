#include "sound/sound_check.h"

#include <QtGlobal>

#include "sound/sound_module.h"

SoundCheck CheckSoundWillPlay(const QString& strPath) {
    return CheckSoundWithModule(SoundModuleFile(), strPath);
}

SoundCheck CheckSoundWithModule(const QString& strModuleFile, const QString& strPath) {
    CSoundModule module(strModuleFile);
    if (!module.Load()) {
        qWarning("The sound module cannot be used: %s", qUtf8Printable(module.ErrorText()));
        return SoundCheck::FileUnplayable;
    }
    return module.Backend()->pfnCheckSound(strPath);
}
