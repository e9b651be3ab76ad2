#pragma once

#include <cstdint>
#include <functional>

#include "core/sound_check_result.h"
#include "sound/sound_check_limits.h"
#include "sound/sound_preroll.h"

class IMusicPlayer;
class QObject;
class QString;

// What the sound module hands the program through its one exported function. The module is
// built from this tree and runs inside the program, so the table may carry C++ types; anything
// that changes it or IMusicPlayer takes the next version, under a new function name, so that a
// program never mistakes a module left from another build for its own.
inline constexpr std::uint32_t kSoundBackendVersion = 5;
inline constexpr char kSoundBackendEntry[] = "vorlane_sound_backend_v5";

struct SoundBackend {
    std::uint32_t nVersion;  // kSoundBackendVersion of the module's build
    std::uint32_t nSize;     // sizeof(SoundBackend) there
    // A new player on GStreamer that tells its owner of its events through fnEventQueued on
    // pContext's thread; the caller owns it. Null when none could be made.
    IMusicPlayer* (*pfnMakePlayer)(QObject* pContext, std::function<void()> fnEventQueued);
    // The part of the sound check that blocks by design: the file, known to give its bytes,
    // opened on GStreamer into the player's kind of output, within limits.nPreroll. The program
    // asks the sound server before and after, without blocking.
    SoundPreroll (*pfnPrerollSound)(const QString& strPath, const SoundCheckLimits& limits);
};

using SoundBackendEntry = const SoundBackend* (*)();

// The module's file name; the build names the module target after it.
inline constexpr char kSoundModuleFileName[] = "libvorlane_gst.so";

extern "C" {
// The module's entry; the table lives as long as the module stays loaded, which is for good.
const SoundBackend* vorlane_sound_backend_v5();
}
