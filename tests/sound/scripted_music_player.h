#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <deque>

#include "platform/window_message.h"
#include "sound/music_player.h"

// A player for the answers a working sound system never gives on demand: a back end that
// refuses to play, or a playback that breaks off with an error. It reports to its owner as the
// real one does.
class CScriptedMusicPlayer final : public IMusicPlayer {
  public:
    // ppSelf is set to this player for as long as it lives.
    CScriptedMusicPlayer(QObject* pNotifyWnd, CScriptedMusicPlayer** ppSelf)
        : m_pNotifyWnd(pNotifyWnd), m_ppSelf(ppSelf) {
        *m_ppSelf = this;
    }
    ~CScriptedMusicPlayer() override { *m_ppSelf = nullptr; }
    CScriptedMusicPlayer(const CScriptedMusicPlayer&) = delete;
    CScriptedMusicPlayer& operator=(const CScriptedMusicPlayer&) = delete;

    int Open(const QString&) override { return 1; }
    bool Play() override {
        ++m_nPlays;
        m_bPlaying = true;
        return m_bPlayAccepted;
    }
    int Stop() override {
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

    bool m_bPlayAccepted = true;
    int m_nPlays = 0;

  private:
    QObject* m_pNotifyWnd;
    CScriptedMusicPlayer** m_ppSelf;
    bool m_bPlaying = false;
    std::deque<long> m_arrEvents;
};
