#include "app/timer_dialogs.h"

#include "entry/new_timer_dlg.h"

CTimerDialogs::CTimerDialogs(IMessageBox& messageBox, IDesktopLauncher& launcher,
                             MusicPlayerFactory pfnMakePlayer)
    : m_rMessageBox(messageBox), m_rLauncher(launcher), m_pfnMakePlayer(std::move(pfnMakePlayer)) {}

int CTimerDialogs::RunNewTimer(QWidget* pParent, QString& strName, int& nHour, int& nMinute,
                               int& nSecond) {
    CNewTimerDlg dlg(m_rMessageBox, &QDateTime::currentDateTime, pParent);
    dlg.Data() = NewTimerData{nHour, nMinute, nSecond, strName};
    const int nResult = dlg.DoModal();
    if (nResult == QDialog::Accepted) {
        nHour = dlg.Data().nHour;
        nMinute = dlg.Data().nMinute;
        nSecond = dlg.Data().nSecond;
        strName = dlg.Data().strName;
    }
    return nResult;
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
