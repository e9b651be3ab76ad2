#pragma once

#include <QString>

#include "core/sound_check_result.h"
#include "sound/sound_check_limits.h"

// CheckSoundWillPlay as GStreamer answers it: the sound module's check, which the program
// reaches through the module and tests may call directly.
SoundCheck CheckSoundOnGStreamer(const QString& strPath, const SoundCheckLimits& limits = {});
