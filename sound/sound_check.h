#pragma once

#include <QString>
#include <chrono>
#include <functional>

#include "sound/sound_file_probe.h"

// What would come of playing a sound file now. A missing file is named first, and so is one
// that cannot be decoded, as no output would help it, unless the sound server does not answer:
// then the file is not opened at all.
enum class SoundCheck {
    Playable,        // decoded into a real audio output that is not muted
    FileUnplayable,  // missing, unreadable or not a sound the media library can decode
    NoOutput,        // no sound server or device took the sound in time; it would go nowhere
    Muted,           // the sound server says the output it went to is muted
};

// How long the check gives each thing that may keep it waiting before it takes the worst of
// it. The program always checks with these defaults; shorter ones let a test see a wait run
// out without sitting through it.
struct SoundCheckLimits {
    // The file opening and giving its first bytes, as the player bounds it.
    std::chrono::milliseconds nFileBound = kSoundFileBound;
    // Each answer of the sound server. A local server answers within a fraction of a second;
    // under heavy load it has taken over a second, and a wait cut shorter would call a server
    // silent that is not.
    std::chrono::milliseconds nServerAnswer{2500};
    // The file reaching the output ready to play; inside the time the player itself gives a
    // file to open.
    std::chrono::milliseconds nPreroll{4000};
};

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
