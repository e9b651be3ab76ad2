#pragma once

#include <QEvent>
#include <QObject>
#include <vector>

#include "platform/window_message.h"
#include "sound/music_player.h"

// An owner as the main window is: it drains the player's queue only when told to, and counts how
// often it was told.
class CPlayerOwner : public QObject {
  public:
    bool event(QEvent* pEvent) override {
        if (pEvent->type() != WM_PLAYER_EVENT) {
            return QObject::event(pEvent);
        }
        ++m_nNotifications;
        long lCode = 0;
        while (m_pPlayer != nullptr && m_pPlayer->GetNextEvent(lCode)) {
            m_arrEvents.push_back(lCode);
        }
        return true;
    }

    IMusicPlayer* m_pPlayer = nullptr;
    std::vector<long> m_arrEvents;
    int m_nNotifications = 0;
};
