#pragma once

#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "sound/music_player.h"
#include "sound/sound_module.h"

class QObject;

// A player from the sound module, which it loads when it is first needed. Without the module
// every file is refused, as a file no decoder takes would be, so the owner tells the user the
// same way. Calls come from one thread at a time; GetNextEvent may come from the owner's thread
// meanwhile.
class CModulePlayer final : public IMusicPlayer {
  public:
    enum class Loading {
        AtFirstOpen,   // by the first Open, on the thread that calls it
        AheadOnThread  // at once, on a thread of its own; the first call waits for it
    };

    CModulePlayer(QObject* pNotifyWnd, QString strModuleFile, Loading loading);
    // The module's player is destroyed here, waiting as long as its own destruction does.
    ~CModulePlayer() override;
    CModulePlayer(const CModulePlayer&) = delete;
    CModulePlayer& operator=(const CModulePlayer&) = delete;

    // 0 also when the module cannot be loaded. A failed load is not tried again.
    int Open(const QString& strPath) override;
    bool Play() override;
    int Stop() override;
    bool GetNextEvent(long& lEventCode) override;
    bool IsPlaying() const override { return m_bPlaying; }

    // Whether the module was loaded and gave a player; waits for a load under way.
    bool HasModulePlayer();

  private:
    // The module's player, loading the module first if that has not been tried yet; null when
    // it cannot be had.
    IMusicPlayer* Inner();
    void LoadNow();
    void WaitForLoad();

    QObject* m_hNotifyWnd = nullptr;
    CSoundModule m_module;
    bool m_bPlaying = false;
    bool m_bTried = false;  // a load has been tried; it is not tried again
    std::unique_ptr<IMusicPlayer> m_pInner;
    // The same player, for GetNextEvent on the owner's thread while another call makes it.
    std::atomic<IMusicPlayer*> m_pShared = nullptr;

    std::once_flag m_loadJoined;
    // Last, so that everything it touches exists before it starts.
    std::thread m_loadThread;
};

// The program's player maker for the settings dialog: a player on GStreamer, made by the sound
// module, which it starts loading on a thread of its own at once (see CModulePlayer). Made by
// the program, not by the module.
std::unique_ptr<IMusicPlayer> MakeGstMusicPlayer(QObject* pNotifyWnd);
