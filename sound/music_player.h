#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/player_events.h"

class QObject;

// Plays one sound file at a time for one owner, on the owner's thread, without ever holding it:
// whatever the file, the sound server or the media library takes its time over is done
// elsewhere, and its outcome reaches the owner as an event.
class IMusicPlayer {
  public:
    virtual ~IMusicPlayer();

    // Starts opening the file and returns at once. False only for a refusal known at once;
    // a file refused later reaches the owner as EC_ERRORABORT.
    virtual bool Open(const QString& strPath) = 0;
    // Playing from then on, whatever the back end answers.
    virtual bool Play() = 0;
    // Stops what plays at once and rewinds; never waits for the sound or the server.
    virtual bool Stop() = 0;
    // Never waits; false when no event is queued. Besides the end or failure of a sound, a
    // player that can tell reports EC_PROGRESS while its sound moves forward, so that an owner
    // can tell a sound that plays from one whose output has hung.
    virtual bool GetNextEvent(long& lEventCode) = 0;
    // From Play until Stop, also after the sound has ended.
    virtual bool IsPlaying() const = 0;
};

// The owner hears that an event is queued through fnEventQueued, which the player calls on
// pContext's thread from its event loop (a queued invoke on pContext), never after the player
// has been destroyed. pContext outlives the player.
using MusicPlayerFactory = std::function<std::unique_ptr<IMusicPlayer>(
    QObject* pContext, std::function<void()> fnEventQueued)>;
