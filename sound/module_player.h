#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "sound/music_player.h"

class CSoundModule;
class QObject;
template <typename T>
class QFutureWatcher;

// A player from the sound module, which it loads on the thread pool when it is first needed. The
// calls made until the module is there are kept and made on its player once it has come. Without
// the module every file is refused, as a file no decoder takes would be, so the owner tells the
// user the same way.
class CModulePlayer final : public IMusicPlayer {
  public:
    enum class Loading {
        AtFirstOpen,  // from the first Open
        Ahead         // from the start
    };

    CModulePlayer(QObject* pContext, std::function<void()> fnEventQueued, QString strModuleFile,
                  Loading loading);
    // Never waits for the load: a load still under way finishes by itself on the pool, unheard.
    ~CModulePlayer() override;
    CModulePlayer(const CModulePlayer&) = delete;
    CModulePlayer& operator=(const CModulePlayer&) = delete;

    // False once the module is known to be unusable; until it has come, a file it cannot play
    // is reported as EC_ERRORABORT.
    bool Open(const QString& strPath) override;
    bool Play() override;
    bool Stop() override;
    // This player's own reports first, then those of the module's player.
    bool GetNextEvent(long& lEventCode) override;
    bool IsPlaying() const override { return m_bPlaying; }

    // Whether the module was loaded and gave a player; never waits.
    bool HasModulePlayer() const { return m_pInner != nullptr; }

  private:
    enum class State { NotStarted, Loading, Ready, Unusable };
    enum class Call { Open, Play, Stop };
    struct SCall {
        Call call;
        QString strPath;
    };

    void StartLoading();
    void OnLoaded(bool bLoaded);
    void Make(const SCall& call);
    void Report(long lEventCode);

    QObject* m_pContext = nullptr;
    std::function<void()> m_fnEventQueued;
    // Shared with the load on the pool, which may outlive the player.
    std::shared_ptr<CSoundModule> m_pModule;
    // Hears the load's end on the owner's thread; gone with the player, and its outcome with it.
    std::unique_ptr<QFutureWatcher<bool>> m_pLoadWatcher;
    // The owner hears of this player's own reports through a queued call on it, which is
    // dropped with the player.
    std::unique_ptr<QObject> m_pReports;
    State m_state = State::NotStarted;
    bool m_bPlaying = false;
    bool m_bRefusalReported = false;  // the last Open was refused, and the owner told
    std::vector<SCall> m_arrPending;  // calls made before the module came
    std::deque<long> m_arrEvents;
    // Its code lives in the module, which stays loaded for good.
    std::unique_ptr<IMusicPlayer> m_pInner;
};

// The program's players, made by the program, not by the module. The alert player loads the
// module when the window first wants a sound; the settings dialog's starts loading it at once.
// None of their calls waits for the module, a file or a sound server.
std::unique_ptr<IMusicPlayer> MakeAlertPlayer(QObject* pContext,
                                              std::function<void()> fnEventQueued);
std::unique_ptr<IMusicPlayer> MakeGstMusicPlayer(QObject* pContext,
                                                 std::function<void()> fnEventQueued);
