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

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

// The player on GStreamer's playbin: EC_COMPLETE when the sound has played to its end,
// EC_ERRORABORT when playback failed.
class CMusicPlayer final : public IMusicPlayer {
  public:
    explicit CMusicPlayer(QObject* pNotifyWnd);
    ~CMusicPlayer() override;
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // 1 ready; 2 the media library could not start; 3 no player element; 4 no audio output;
    // 5 no event bus. The constructor runs it on a thread of its own, so that starting the
    // media library costs the window nothing; every other operation but GetNextEvent waits for
    // it first.
    int Init();
    int Open(const QString& strPath) override;
    bool Play() override;
    int Stop() override;
    // Safe on the owner's thread while another thread is inside Open, Play or Stop.
    bool GetNextEvent(long& lEventCode) override;
    bool IsPlaying() const override { return m_bPlaying != 0; }
    // Waits for a sound that is still playing, then lets go of everything.
    void Release();

    // Waits at most nWait for the current playback to end or fail; true when it has.
    bool WaitUntilEnded(std::chrono::nanoseconds nWait);
    // How far the current playback has got, in milliseconds; -1 when that is not known.
    qint64 PositionMs();

    // Called on GStreamer's thread inside the bus handler, for every message, so that a test
    // can hold a handler inside while Release runs: no real thread stays there long enough.
    void SetBusProbe(std::function<void(GstBus*)> fnProbe);
    // Release has found a bus handler inside and waits for it to leave.
    bool IsWaitingForBusHandler();

  private:
    int InitNow();
    void WaitForInit();
    static int OnBusMessage(GstBus* pBus, GstMessage* pMessage, void* pPlayer);
    void Queue(long lEventCode);

    int m_bPlaying = 0;
    bool m_bOpened = false;  // the last Open was accepted
    GstElement* m_pGraph = nullptr;
    GstBus* m_pEvent = nullptr;
    QObject* m_hNotifyWnd = nullptr;

    // Shared with GStreamer's streaming threads.
    std::mutex m_mutex;
    std::condition_variable m_cvEnded;
    std::deque<long> m_arrEvents;
    bool m_bEnded = false;        // the current playback reached its end or failed
    bool m_bErrorQueued = false;  // one error report per playback is enough
    bool m_bNotifying = false;    // an owner is there to be told
    bool m_bOpening = false;      // Open is prerolling: an error refuses the file, unreported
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

// The program's player maker: every owner gets a player on GStreamer.
std::unique_ptr<IMusicPlayer> MakeGstMusicPlayer(QObject* pNotifyWnd);
