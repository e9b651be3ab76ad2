#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <deque>
#include <vector>

#include "platform/window_message.h"
#include "sound/music_player.h"

// A player whose sound lasts until the test ends it, so that window tests decide when a sound
// is over without waiting for one to play, and which can give the answers a working sound
// system never gives on demand: a refused play, or a playback that breaks off with an error.
// It reports to its owner as the real one does.
class CFakeMusicPlayer final : public IMusicPlayer {
  public:
    // ppSelf is set to this player for as long as it lives, so that a test never reaches a
    // player its window has already destroyed.
    CFakeMusicPlayer(QObject* pNotifyWnd, CFakeMusicPlayer** ppSelf)
        : m_pNotifyWnd(pNotifyWnd), m_ppSelf(ppSelf) {
        *m_ppSelf = this;
    }
    ~CFakeMusicPlayer() override { *m_ppSelf = nullptr; }
    CFakeMusicPlayer(const CFakeMusicPlayer&) = delete;
    CFakeMusicPlayer& operator=(const CFakeMusicPlayer&) = delete;

    int Open(const QString& strPath) override {
        m_arrCalls.push_back("open " + strPath);
        return m_bOpenAccepted ? 1 : 0;
    }
    bool Play() override {
        m_arrCalls.push_back(QStringLiteral("play"));
        ++m_nPlays;
        m_bPlaying = true;
        return m_bPlayAccepted;
    }
    int Stop() override {
        m_arrCalls.push_back(QStringLiteral("stop"));
        m_bPlaying = false;
        return 1;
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

    // The back end reports lEventCode: queued first, then the owner is told.
    void Report(long lEventCode) {
        m_arrEvents.push_back(lEventCode);
        QCoreApplication::postEvent(m_pNotifyWnd, new QEvent(WM_PLAYER_EVENT));
    }
    // The sound has played to its end.
    void EndSound() { Report(EC_COMPLETE); }

    std::vector<QString> m_arrCalls;
    bool m_bPlayAccepted = true;
    bool m_bOpenAccepted = true;
    int m_nPlays = 0;

  private:
    QObject* m_pNotifyWnd;
    CFakeMusicPlayer** m_ppSelf;
    bool m_bPlaying = false;
    std::deque<long> m_arrEvents;
};
