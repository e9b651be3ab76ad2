/*
 * Defines the interface's destructor out of line, anchoring its vtable here.
 */
#include "sound/music_player.h"

IMusicPlayer::~IMusicPlayer() = default;
