#pragma once

#include <QString>

#include "core/sound_check_result.h"

// What opening a sound into the audio output, up to where playing would begin, tells of whether
// it will be heard. The rest is for the sound server to say, asked afterwards.
struct SoundPreroll {
    // Playable, FileUnplayable or NoOutput; Muted when the output's own stream is muted.
    SoundCheck check = SoundCheck::FileUnplayable;
    // For a Playable stream on a sound server: the server's sink it went to, which may be muted
    // itself. Empty when the output is no server's stream, which nothing else can mute.
    QString strServerSink;
};
