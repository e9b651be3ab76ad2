#pragma once

#include <functional>
#include <memory>

#include "sound/music_player.h"

class QObject;

// The program's alert player: a player from the sound module, which loads the module when the
// window first wants a sound. None of its calls waits for the module, a file or a sound server.
std::unique_ptr<IMusicPlayer> MakeAlertPlayer(QObject* pContext,
                                              std::function<void()> fnEventQueued);
