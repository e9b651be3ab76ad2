#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

#include "sound/music_player.h"
#include "sound/sound_file_probe.h"

typedef struct _GstBus GstBus;

// The player on GStreamer's playbin: EC_COMPLETE when the sound has played to its end,
// EC_ERRORABORT when the file was refused or playback failed, and EC_PROGRESS while what it
// plays goes on into the output, which stops the moment the sound server stops taking it. A
// stream on the sound server is open only from Open to Stop: a stopped player holds none, so the
// server can let its output sleep between alerts.
//
// Every call of the media library that may block (its start, a state change into an output that
// talks to a sound server) runs on a thread of the player's own, one call after the other in the
// order they were made. That thread shares what it touches with the player and is never joined:
// a player that goes leaves it to stop the sound and finish by itself.
class CMusicPlayer final : public IMusicPlayer {
  public:
    // A file that does not open and give its first bytes within nFileBound is refused; the
    // program's players all take the default, and a test may see the bound run out sooner.
    CMusicPlayer(QObject* pContext, std::function<void()> fnEventQueued,
                 std::chrono::milliseconds nFileBound = kSoundFileBound);
    // Release.
    ~CMusicPlayer() override;
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // Prerolls the file, which opens its stream. The file opened last, not played or stopped
    // since, is ready already: opening it again costs nothing, so that a sound opened ahead of
    // its time starts the moment it is played. False only once the player has been released.
    bool Open(const QString& strPath) override;
    // From a stop the file opened is prerolled afresh and played from its start. Playing with
    // nothing opened is reported as EC_ERRORABORT, unless the file's refusal has been already.
    bool Play() override;
    // Stops and closes the stream; the next Play starts from the beginning.
    bool Stop() override;
    bool GetNextEvent(long& lEventCode) override;
    bool IsPlaying() const override { return m_bPlaying; }
    // Stops the sound at once and lets go of the player's thread, which takes everything down
    // by itself; the owner hears nothing more, and every later call is refused.
    void Release();

    // Waits at most nWait for the playback started by the last Play to end or fail; true when
    // it has. For tests, which have no event loop to spare.
    // Waits at most nWait for the player's thread to have carried out every call made so far,
    // so that a test sees what an opening did; true when it has.
    bool WaitUntilCarriedOut(std::chrono::nanoseconds nWait);
    bool WaitUntilEnded(std::chrono::nanoseconds nWait);
    // How far the current playback has got, in milliseconds: 0 while not playing; -1 when that
    // is not known.
    qint64 PositionMs();
    // Called on the posting thread inside the bus handler, for every message, so that a test
    // can hold a report there while the player goes.
    void SetBusProbe(std::function<void(GstBus*)> fnProbe);

  private:
    struct SCore;
    enum class Call { Open, Play, Stop };
    void Post(Call call, const QString& strPath);

    std::shared_ptr<SCore> m_pCore;
    bool m_bPlaying = false;
    bool m_bReleased = false;
    unsigned m_nPlays = 0;  // counts the Plays, so that a wait knows which playback it is for
};
