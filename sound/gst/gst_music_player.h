#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "sound/music_player.h"
#include "sound/sound_file_probe.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

// The player on GStreamer's playbin: EC_COMPLETE when the sound has played to its end,
// EC_ERRORABORT when playback failed. A stream on the sound server is open only from Open to
// Stop: a stopped player holds none, so the server can let its output sleep between alerts.
class CMusicPlayer final : public IMusicPlayer {
  public:
    // A file that does not open and give its first bytes within nFileBound is refused; the
    // program's players all take the default, and a test may see the bound run out sooner.
    explicit CMusicPlayer(QObject* pNotifyWnd,
                          std::chrono::milliseconds nFileBound = kSoundFileBound);
    ~CMusicPlayer() override;
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // 1 ready; 2 the media library could not start; 3 no player element; 4 no audio output;
    // 5 no event bus. The constructor runs it on a thread of its own, so that starting the
    // media library costs the window nothing; every other operation but GetNextEvent waits for
    // it first.
    int Init();
    // Prerolls the file, which opens its stream. The file opened last, not played or stopped
    // since, is ready already: opening it again answers at once, so that a sound opened ahead
    // of its time starts the moment it is played.
    int Open(const QString& strPath) override;
    // From a stop the file opened is prerolled afresh and played from its start.
    bool Play() override;
    // Stops and closes the stream; the next Play starts from the beginning.
    int Stop() override;
    // Safe on the owner's thread while another thread is inside Open, Play or Stop.
    bool GetNextEvent(long& lEventCode) override;
    bool IsPlaying() const override { return m_bPlaying; }
    // Waits for a sound that is still playing, then lets go of everything.
    void Release();

    // Waits at most nWait for the current playback to end or fail; true when it has.
    bool WaitUntilEnded(std::chrono::nanoseconds nWait);
    // How far the current playback has got, in milliseconds: 0 once stopped; -1 when that is
    // not known.
    qint64 PositionMs();

    // Called on GStreamer's thread inside the bus handler, for every message, so that a test
    // can hold a handler inside while Release runs: no real thread stays there long enough.
    void SetBusProbe(std::function<void(GstBus*)> fnProbe);
    // Release has found a bus handler inside and waits for it to leave.
    bool IsWaitingForBusHandler();

  private:
    int InitNow();
    void WaitForInit();
    bool IsReadyToPlay(const QString& strPath);
    static int OnBusMessage(GstBus* pBus, GstMessage* pMessage, void* pPlayer);
    void Queue(long lEventCode);
    void SetStopping(bool bStopping);

    bool m_bPlaying = false;
    bool m_bOpened = false;  // the last Open was accepted
    bool m_bReady = false;   // prerolled by the last Open, neither played nor stopped since
    QString m_strOpened;     // the file the last accepted Open was given
    GstElement* m_pGraph = nullptr;
    GstBus* m_pEvent = nullptr;
    QObject* m_hNotifyWnd = nullptr;
    std::chrono::milliseconds m_nFileBound;

    // Shared with GStreamer's streaming threads.
    std::mutex m_mutex;
    std::condition_variable m_cvEnded;
    std::deque<long> m_arrEvents;
    bool m_bEnded = false;        // the current playback reached its end or failed
    bool m_bErrorQueued = false;  // one error report per playback is enough
    bool m_bNotifying = false;    // an owner is there to be told
    bool m_bOpening = false;      // Open is prerolling: an error refuses the file, unreported
    bool m_bStopping = false;     // Stop or Release is taking the player down
    std::condition_variable m_cvStopping;
    // Removing the handler from the bus does not wait for a call already inside it, so Release
    // waits for the count to fall to zero itself; a detached player's handler touches nothing.
    std::condition_variable m_cvHandler;
    int m_nInHandler = 0;
    bool m_bDetached = true;
    bool m_bWaitingForHandler = false;
    std::function<void(GstBus*)> m_fnBusProbe;

    // The owner's thread and a worker of its own may both be first to wait for the start.
    std::once_flag m_initJoined;
    // Last, so that everything it touches exists before it starts.
    std::thread m_initThread;
};
