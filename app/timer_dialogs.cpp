#include "app/timer_dialogs.h"

CTimerDialogs::CTimerDialogs(IMessageBox& messageBox, IDesktopLauncher& launcher,
                             MusicPlayerFactory pfnMakePlayer)
    : m_rMessageBox(messageBox), m_rLauncher(launcher), m_pfnMakePlayer(std::move(pfnMakePlayer)) {}

int CTimerDialogs::RunNewTimer(QWidget*, QString&, int&, int&, int&) {
    return -1;
}

int CTimerDialogs::RunSetTimer(QWidget*, QString&, QString&, int&) {
    return -1;
}

int CTimerDialogs::RunPay(QWidget*) {
    return -1;
}

int CTimerDialogs::RunAbout(QWidget*) {
    return -1;
}
