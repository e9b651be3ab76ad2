#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <functional>
#include <vector>

#include "sound/music_player.h"
#include "wait_for.h"

// An owner as the windows are: told through the function it gives its player, it drains the
// player's queue then. It notes what it was told, when, how often, and whether each time on its
// own thread. The reports of progress, which come as often as the sound moves on, are counted
// apart from the events, and a notification that brought nothing else is not noted.
class CPlayerOwner : public QObject {
  public:
    // What the owner hands its player to be told of an event.
    std::function<void()> Notifier() {
        return [this] { OnEventQueued(); };
    }
    void OnEventQueued() {
        m_bAlwaysOnOwnThread = m_bAlwaysOnOwnThread && QThread::currentThread() == thread();
        std::vector<long> arrDrained;
        long lCode = 0;
        int nProgress = 0;
        while (m_pPlayer != nullptr && m_pPlayer->GetNextEvent(lCode)) {
            if (lCode == EC_PROGRESS) {
                ++nProgress;
                continue;
            }
            arrDrained.push_back(lCode);
            m_arrEvents.push_back(lCode);
            m_arrEventMs.push_back(m_clock.isValid() ? m_clock.elapsed() : -1);
        }
        m_nProgress += nProgress;
        if (nProgress > 0 && arrDrained.empty()) {
            return;
        }
        ++m_nNotifications;
        m_arrNotifications.push_back(arrDrained);
    }
    // Runs the event loop until nEvents events have come.
    bool WaitForEvents(std::size_t nEvents) {
        return WaitFor([&] { return m_arrEvents.size() >= nEvents; });
    }

    IMusicPlayer* m_pPlayer = nullptr;
    QElapsedTimer m_clock;
    std::vector<long> m_arrEvents;
    std::vector<qint64> m_arrEventMs;  // for each event, ms since the clock started
    std::vector<std::vector<long>> m_arrNotifications;
    int m_nNotifications = 0;
    int m_nProgress = 0;  // reports of progress drained
    bool m_bAlwaysOnOwnThread = true;
};
