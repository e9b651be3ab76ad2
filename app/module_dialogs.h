#pragma once

#include "countdown/timer_dialogs.h"
#include "sound/music_player.h"

class IDesktopLauncher;
class IMessageBox;

// The side dialogs as the program has them, each laid out from the active resource module and
// run over the main window: the entry and alert settings modally, as they are opened only while
// no countdown runs; About and the donation dialog without blocking the main window.
class CModuleDialogs final : public ITimerDialogs {
  public:
    CModuleDialogs(IMessageBox& messageBox, IDesktopLauncher& launcher,
                   MusicPlayerFactory pfnMakePlayer);

    DialogOutcome<CountdownChoice> RunNewTimer(QWidget* pParent, const CountdownChoice& current,
                                               const QList<RecentCountdown>& arrRecent) override;
    DialogOutcome<AlertChoice> RunSetTimer(QWidget* pParent, const AlertChoice& current) override;
    bool RunPay(QWidget* pParent) override;
    bool RunAbout(QWidget* pParent) override;

  private:
    IMessageBox& m_rMessageBox;
    IDesktopLauncher& m_rLauncher;
    MusicPlayerFactory m_pfnMakePlayer;
};
