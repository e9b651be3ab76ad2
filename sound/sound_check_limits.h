#pragma once

#include <chrono>

#include "sound/sound_file_probe.h"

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
