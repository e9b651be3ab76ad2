// The sound module's entry: the program loads this library only when a sound is wanted, so
// that GStreamer and everything it pulls in stay out of its start-up.

#include <functional>
#include <memory>
#include <utility>

#include "sound/gst/gst_music_player.h"
#include "sound/gst/gst_sound_check.h"
#include "sound/sound_backend.h"

namespace {

IMusicPlayer* MakePlayer(QObject* pContext, std::function<void()> fnEventQueued) {
    return std::make_unique<CMusicPlayer>(pContext, std::move(fnEventQueued)).release();
}

constexpr SoundBackend kBackend = {kSoundBackendVersion, sizeof(SoundBackend), &MakePlayer,
                                   &PrerollSoundOnGStreamer};

}  // namespace

// The module is built with hidden symbols; this is the one the program looks up.
extern "C" __attribute__((visibility("default"))) const SoundBackend* vorlane_sound_backend_v5() {
    return &kBackend;
}
