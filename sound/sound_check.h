#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "core/sound_check_result.h"
#include "sound/sound_check_limits.h"
#include "sound/sound_preroll.h"

// A check that a sound will be heard, in the steps a checker runs. In order: whether the file
// can be opened at all; whether the sound server answers, as one that takes the connection and
// never answers would hold the media library for half a minute; the file opened into the audio
// output, up to where playing would begin; and whether the server's sink that output went to
// is muted. The two that may block by design run on threads of their own; the server is asked
// through pactl, beside the checker's own thread, which never waits for it.
struct SoundCheckSteps {
    // False for a file that cannot be played at all; null when every file can. Blocks.
    std::function<bool(const QString& strPath)> fnCanOpen;
    // Blocks; never null.
    std::function<SoundPreroll(const QString& strPath)> fnPreroll;
    // Whether the sound server is asked, and how long each of its answers is waited for.
    bool bAskServer = false;
    std::chrono::milliseconds nServerAnswer{0};
};

// The check with the sound module at strModuleFile, loaded by the first check or player that
// needs it, within the limits given. A module that is missing or cannot be loaded plays
// nothing, so every file is FileUnplayable then.
SoundCheckSteps SoundCheckWithModule(const QString& strModuleFile,
                                     const SoundCheckLimits& limits = {});

// The program's check, with its own sound module and limits.
SoundCheckSteps ProgramSoundCheck();

// A check run to its end on the calling thread, in an event loop of its own, for tests and
// tools: blocks for up to a few seconds, so never on the GUI thread.
SoundCheck CheckSound(const SoundCheckSteps& steps, const QString& strPath);
// The program's check of strPath, so run.
SoundCheck CheckSoundWillPlay(const QString& strPath);
// The same with the sound module at strModuleFile, waiting as long as limits allows.
SoundCheck CheckSoundWithModule(const QString& strModuleFile, const QString& strPath,
                                const SoundCheckLimits& limits = {});
