#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/alert_sound_view.h"
#include "sound/music_player.h"
#include "sound/sound_check.h"

class CCountdownEngine;
class CSoundChecker;

// The main window's alert sound: its player, and the check that it will be heard. What they
// report reaches the engine from the event loop, never from inside one of its steps.
class CAlertSound final : public QObject, public IAlertSoundView {
    Q_OBJECT

  public:
    // The engine is told what the player and the check report; it may be made after this,
    // but must outlive it. Without a factory or a check's preroll there is no player or no
    // check: every sound is then refused, or taken as heard.
    CAlertSound(CCountdownEngine& engine, const MusicPlayerFactory& pfnMakePlayer,
                SoundCheckSteps soundCheck);
    ~CAlertSound() override;

    bool OpenSound(const QString& strPath) override;
    void PrepareSound(const QString& strPath) override;
    void PlaySound() override;
    void StopSound() override;
    bool NextPlayerEvent(long& lEventCode) override;
    bool IsSoundPlaying() const override;
    void CheckSound(const QString& strPath) override;

  private:
    CCountdownEngine& m_rEngine;
    SoundCheckSteps m_soundCheck;
    std::unique_ptr<IMusicPlayer> m_pPlayer;
    std::unique_ptr<CSoundChecker> m_pSoundChecker;
};
