#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

#include "core/alert_sound_view.h"
#include "platform/repeating_timer.h"
#include "sound/music_player.h"
#include "sound/sound_check.h"

class CCountdownEngine;
class CSoundChecker;

// The id of the sound's watch among the window's timers.
constexpr int TIMER_SOUND_WATCH = 3;
// The watch looks this often while a sound should play, and this many looks in a row without
// the sound having moved on make it unheard: two seconds.
constexpr int kSoundWatchIntervalMs = 250;
constexpr int kSoundStillLooks = 8;

// The main window's alert sound: its player, the check that it will be heard, and the watch
// that it goes on being heard. What they report reaches the engine from the event loop, never
// from inside one of its steps.
class CAlertSound final : public QObject, public IAlertSoundView {
    Q_OBJECT

  public:
    // The engine is told what the player and the check report; it may be made after this,
    // but must outlive it. Without a factory or a check's preroll there is no player or no
    // check: every sound is then refused, or taken as heard. The watch runs on a timer made by
    // pfnMakeTimer.
    CAlertSound(CCountdownEngine& engine, const MusicPlayerFactory& pfnMakePlayer,
                SoundCheckSteps soundCheck, const RepeatingTimerFactory& pfnMakeTimer);
    ~CAlertSound() override;

    bool OpenSound(const QString& strPath) override;
    void PrepareSound(const QString& strPath) override;
    void PlaySound() override;
    void StopSound() override;
    bool NextPlayerEvent(long& lEventCode) override;
    bool IsSoundPlaying() const override;
    void CheckSound(const QString& strPath) override;

  private:
    void StopWatching();
    void OnWatchTick();

    CCountdownEngine& m_rEngine;
    SoundCheckSteps m_soundCheck;
    std::unique_ptr<IMusicPlayer> m_pPlayer;
    std::unique_ptr<CSoundChecker> m_pSoundChecker;
    std::unique_ptr<IRepeatingTimer> m_pWatch;
    // From the play until its sound ends or is stopped: how many looks in a row found it where
    // it was, whether it has moved on since the last look, and whether its standing still has
    // been told.
    int m_nStillLooks = 0;
    bool m_bMovedOn = false;
    bool m_bStillTold = false;
    std::deque<long> m_arrEvents;  // the watch's own reports, before the player's
};
