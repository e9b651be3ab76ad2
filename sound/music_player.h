#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/player_events.h"

class QObject;

// Plays one sound file at a time for one owner. Whenever it has queued an event it posts
// WM_PLAYER_EVENT to the owner, which then drains the queue with GetNextEvent.
class IMusicPlayer {
  public:
    virtual ~IMusicPlayer();

    // 1 when the file can be played, 0 when it cannot be decoded or does not exist.
    virtual int Open(const QString& strPath) = 0;
    // Starts the opened sound; playing from then on, whatever the back end answers.
    virtual bool Play() = 0;
    // Stops and rewinds; 1, and no longer playing, unless the back end refused.
    virtual int Stop() = 0;
    // Never waits; false when no event is queued.
    virtual bool GetNextEvent(long& lEventCode) = 0;
    // From Play until a successful Stop, also after the sound has ended.
    virtual bool IsPlaying() const = 0;
};

// Makes the player of an owner that is to receive its WM_PLAYER_EVENT notifications.
using MusicPlayerFactory = std::function<std::unique_ptr<IMusicPlayer>(QObject* pNotifyWnd)>;
