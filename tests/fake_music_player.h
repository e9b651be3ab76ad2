#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "sound/music_player.h"

// A player whose sound lasts until the test ends it, so that window tests decide when a sound
// is over without waiting for one to play, and which can give the answers a working sound
// system never gives on demand: a refused play, or a playback that breaks off with an error.
// It reports to its owner as the real one does.
class CFakeMusicPlayer final : public IMusicPlayer {
  public:
    // ppSelf is set to this player for as long as it lives, so that a test never reaches a
    // player its window has already destroyed.
    CFakeMusicPlayer(QObject* pContext, std::function<void()> fnEventQueued,
                     CFakeMusicPlayer** ppSelf)
        : m_pContext(pContext), m_fnEventQueued(std::move(fnEventQueued)), m_ppSelf(ppSelf) {
        *m_ppSelf = this;
    }
    ~CFakeMusicPlayer() override {
        *m_pAlive = false;
        *m_ppSelf = nullptr;
    }
    CFakeMusicPlayer(const CFakeMusicPlayer&) = delete;
    CFakeMusicPlayer& operator=(const CFakeMusicPlayer&) = delete;

    bool Open(const QString& strPath) override {
        m_arrCalls.push_back("open " + strPath);
        if (m_bOpenRefusedLater) {
            // As the real player refuses a file it has tried to open.
            Report(EC_ERRORABORT);
        }
        return m_bOpenAccepted;
    }
    bool Play() override {
        m_arrCalls.push_back(QStringLiteral("play"));
        ++m_nPlays;
        m_bPlaying = true;
        return m_bPlayAccepted;
    }
    bool Stop() override {
        m_arrCalls.push_back(QStringLiteral("stop"));
        m_bPlaying = false;
        return true;
    }
    bool GetNextEvent(long& lEventCode) override {
        if (m_arrEvents.empty()) {
            return false;
        }
        lEventCode = m_arrEvents.front();
        m_arrEvents.pop_front();
        return true;
    }
    bool IsPlaying() const override { return m_bPlaying; }

    // The back end reports lEventCode: queued first, then the owner is told from the event
    // loop, unless the player has gone by then.
    void Report(long lEventCode) {
        m_arrEvents.push_back(lEventCode);
        QMetaObject::invokeMethod(
            m_pContext,
            [pAlive = m_pAlive, fnEventQueued = m_fnEventQueued] {
                if (*pAlive) {
                    fnEventQueued();
                }
            },
            Qt::QueuedConnection);
    }
    // The sound has played to its end.
    void EndSound() { Report(EC_COMPLETE); }

    std::vector<QString> m_arrCalls;
    bool m_bPlayAccepted = true;
    bool m_bOpenAccepted = true;
    bool m_bOpenRefusedLater = false;  // Open accepts the file, and then reports it refused
    int m_nPlays = 0;

  private:
    QObject* m_pContext;
    std::function<void()> m_fnEventQueued;
    CFakeMusicPlayer** m_ppSelf;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    bool m_bPlaying = false;
    std::deque<long> m_arrEvents;
};
