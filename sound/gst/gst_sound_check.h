#pragma once

#include <QString>

#include "sound/sound_check_limits.h"
#include "sound/sound_preroll.h"

// The sound module's share of the sound check: the file opened on GStreamer into the output the
// player makes, up to where playing would begin, and what that output tells. Blocks for up to
// limits.nPreroll, and for as long as a sound server that takes the connection and never answers
// holds the media library: the caller asks the server first, and the file must be known to give
// its bytes.
SoundPreroll PrerollSoundOnGStreamer(const QString& strPath, const SoundCheckLimits& limits = {});
