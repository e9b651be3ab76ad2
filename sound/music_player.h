#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

// Plays one sound file at a time for one owner and posts WM_PLAYER_EVENT to the owner whenever
// it has queued an event: EC_COMPLETE when the sound has played to its end, EC_ERRORABORT when
// playback failed. Runs on GStreamer's playbin.
class CMusicPlayer {
  public:
    explicit CMusicPlayer(QObject* pNotifyWnd);
    ~CMusicPlayer();
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    // 1 ready; 2 the media library could not start; 3 no player element; 4 no audio output;
    // 5 no event bus. The constructor runs it on a thread of its own, so that starting the
    // media library costs the window nothing; every other operation waits for it first.
    int Init();
    // 1 when the file can be played, 0 when it cannot be decoded or does not exist.
    int Open(QString strPath);
    // Starts the opened sound and sets m_bPlaying, whatever the back end answers.
    bool Play();
    // Stops and rewinds; 1, with m_bPlaying 0, unless the back end refused.
    int Stop();
    // Never waits; false when no event is queued.
    bool GetNextEvent(long& lEventCode);
    // Waits for a sound that is still playing, then lets go of everything.
    void Release();

    // 1 from Play until a successful Stop, also after the sound has ended.
    int m_bPlaying = 0;

  private:
    int InitNow();
    void WaitForInit();
    static int OnBusMessage(GstBus* pBus, GstMessage* pMessage, void* pPlayer);
    void Queue(long lEventCode);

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

    // Last, so that everything it touches exists before it starts.
    std::thread m_initThread;
};
