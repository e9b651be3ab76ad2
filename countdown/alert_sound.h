#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "sound/music_player.h"
#include "sound/sound_check.h"

class CCountdownEngine;
class CSoundChecker;

// The main window's alert sound: its player, and the check that it will be heard. What they
// report reaches the engine from the event loop, never from inside one of its steps.
class CAlertSound final : public QObject {
    Q_OBJECT

  public:
    // The engine must outlive this. Without a factory or a check function there is no player
    // or no check: every sound is then refused, or taken as heard.
    CAlertSound(CCountdownEngine& engine, const MusicPlayerFactory& pfnMakePlayer,
                SoundCheckFunction pfnCheckSound, QObject* pParent = nullptr);
    ~CAlertSound() override;

    bool Open(const QString& strPath);
    void Play();
    void Stop();
    bool NextEvent(long& lEventCode);
    bool IsPlaying() const;
    // The answer goes to the engine's OnSoundChecked; a check asked for anew drops the answer
    // of one still running.
    void Check(const QString& strPath);

  private:
    CCountdownEngine& m_rEngine;
    SoundCheckFunction m_pfnCheckSound;
    std::unique_ptr<IMusicPlayer> m_pPlayer;
    std::unique_ptr<CSoundChecker> m_pSoundChecker;
};
