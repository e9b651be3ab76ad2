#include "sound/sound_check.h"

#include <QtGlobal>

#include "sound/sound_module.h"

SoundCheck CheckSoundWillPlay(const QString& strPath) {
    return CheckSoundWithModule(SoundModuleFile(), strPath, SoundCheckLimits{});
}

SoundCheck CheckSoundWithModule(const QString& strModuleFile, const QString& strPath,
                                const SoundCheckLimits& limits) {
    CSoundModule module(strModuleFile);
    if (!module.Load()) {
        qWarning("The sound module cannot be used: %s", qUtf8Printable(module.ErrorText()));
        return SoundCheck::FileUnplayable;
    }
    return module.Backend()->pfnCheckSound(strPath, limits);
}
