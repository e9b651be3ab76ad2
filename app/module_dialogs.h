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

    int RunNewTimer(QWidget* pParent, QString& strName, int& nHour, int& nMinute, int& nSecond,
                    const QList<RecentCountdown>& arrRecent) override;
    int RunSetTimer(QWidget* pParent, QString& strSoundPath, QString& strRepAlert,
                    int& nAlertType) override;
    int RunPay(QWidget* pParent) override;
    int RunAbout(QWidget* pParent) override;

  private:
    IMessageBox& m_rMessageBox;
    IDesktopLauncher& m_rLauncher;
    MusicPlayerFactory m_pfnMakePlayer;
};
