#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "core/sound_check_result.h"
#include "sound/sound_check_limits.h"

// Opens the file the way the player does, into the same kind of audio output, up to the point
// where playing would begin, and asks the sound server whether that output is muted. The
// server is asked through pactl from PATH; without it, a server that takes connections and
// never answers holds the check as long as the media library waits for it. The check runs in
// the sound module beside the program, loaded by the first check or player that needs it; a
// module that is missing or cannot be loaded plays nothing, so every file is FileUnplayable
// then. Blocks for up to a few seconds: run it off the GUI thread.
SoundCheck CheckSoundWillPlay(const QString& strPath);

// The same with the sound module at strModuleFile, waiting as long as limits allows.
SoundCheck CheckSoundWithModule(const QString& strModuleFile, const QString& strPath,
                                const SoundCheckLimits& limits = {});

// A check of that kind; the program uses CheckSoundWillPlay.
using SoundCheckFunction = std::function<SoundCheck(const QString& strPath)>;
