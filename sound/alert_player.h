#pragma once

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "sound/music_player.h"

class QObject;

// Runs every call of another player on a thread of its own, one after the other in the order
// they were made, so that a window's thread never waits for a sound to open, start or stop.
// Open answers 1 at once; a file the inner player refuses, or a Play it refuses after an
// accepted Open, reaches the owner as EC_ERRORABORT through WM_PLAYER_EVENT instead.
class CAlertPlayer final : public IMusicPlayer {
  public:
    // The inner player reports to pNotifyWnd as well; its GetNextEvent must be safe on the
    // owner's thread while this player's thread is inside its other calls.
    CAlertPlayer(QObject* pNotifyWnd, std::unique_ptr<IMusicPlayer> pInner);
    // Lets the calls made so far run, then destroys the inner player on this player's thread:
    // waits as long as the inner player's own destruction does.
    ~CAlertPlayer() override;
    CAlertPlayer(const CAlertPlayer&) = delete;
    CAlertPlayer& operator=(const CAlertPlayer&) = delete;

    int Open(const QString& strPath) override;
    bool Play() override;
    int Stop() override;
    // This player's own reports first, then the inner player's.
    bool GetNextEvent(long& lEventCode) override;
    // As the owner last asked: true from Play until Stop.
    bool IsPlaying() const override { return m_bPlaying; }

  private:
    void Post(std::function<void()> fnCall);
    void Run();
    void Report(long lEventCode);

    QObject* m_hNotifyWnd = nullptr;
    bool m_bPlaying = false;
    std::unique_ptr<IMusicPlayer> m_pInner;

    // Only this player's thread touches it.
    bool m_bOpenRefused = false;  // the last Open was refused and has been reported

    std::mutex m_mutex;
    std::condition_variable m_cvCalls;
    std::deque<std::function<void()>> m_arrCalls;
    std::deque<long> m_arrEvents;
    bool m_bQuit = false;

    // Last, so that everything it touches exists before it starts.
    std::thread m_worker;
};

// The program's alert player: a player from the sound module behind a thread of its own, which
// loads the module at its first call.
std::unique_ptr<IMusicPlayer> MakeAlertPlayer(QObject* pNotifyWnd);
