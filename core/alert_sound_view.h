#pragma once

#include <QString>

// The countdown's alert sound as the engine sees it: the player, and the check that what it
// plays will be heard. Every call comes from the engine's own thread, inside one of its steps.
class IAlertSoundView {
  public:
    virtual ~IAlertSoundView();

    // Starts opening the file; false when it was refused at once. A player that refuses it
    // later reports EC_ERRORABORT.
    virtual bool OpenSound(const QString& strPath) = 0;
    // The alert will want this sound in about a second: opened now, it starts the moment the
    // alert plays it. Whatever goes wrong shows when it is opened for the alert; a sound got
    // ready for a countdown that is stopped instead is let go with StopSound.
    virtual void PrepareSound(const QString& strPath) = 0;
    virtual void PlaySound() = 0;
    virtual void StopSound() = 0;
    // The player's next report, if any; never waits. A sound that should play but has stood
    // still too long to be heard is reported as EC_STARVATION, and left to go on.
    virtual bool NextPlayerEvent(long& lEventCode) = 0;
    virtual bool IsSoundPlaying() const = 0;
    // Checks, without making the engine wait, that the sound will be heard; the answer comes
    // through the engine's OnSoundChecked. A check asked for anew drops the answer of one still
    // running.
    virtual void CheckSound(const QString& strPath) = 0;
};
