// A sound module as another build of the program leaves it: the entry is there under its name,
// but its table is of another version, which no program of this build may use.

#include "sound/sound_backend.h"

namespace {
constexpr SoundBackend kOtherBuild = {kSoundBackendVersion + 1, sizeof(SoundBackend), nullptr,
                                      nullptr};
}  // namespace

extern "C" __attribute__((visibility("default"))) const SoundBackend* vorlane_sound_backend_v5() {
    return &kOtherBuild;
}
