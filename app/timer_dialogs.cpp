#include "app/timer_dialogs.h"

#include "entry/new_timer_dlg.h"
#include "sound/set_timer_dlg.h"
#include "ui/about_dlg.h"
#include "ui/pay_dlg.h"
#include "ui/resources.h"

namespace {
constexpr unsigned kDialogAbout = 132;
constexpr unsigned kDialogPay = 183;
}  // namespace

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

int CTimerDialogs::RunSetTimer(QWidget* pParent, QString& strSoundPath, QString& strRepAlert,
                               int& nAlertType) {
    CSetTimerDlg dlg(m_rMessageBox, m_pfnMakePlayer, pParent);
    dlg.m_strSoundPath = strSoundPath;
    dlg.m_strRepAlert = strRepAlert;
    dlg.m_nAlertType = nAlertType;
    const int nResult = dlg.DoModal();
    if (nResult == QDialog::Accepted) {
        strSoundPath = dlg.m_strSoundPath;
        strRepAlert = dlg.m_strRepAlert;
        nAlertType = dlg.m_nAlertType;
    }
    return nResult;
}

int CTimerDialogs::RunPay(QWidget* pParent) {
    if (!HasDialogLayout(kDialogPay)) {
        return -1;
    }
    CPayDlg dlg(m_rMessageBox, m_rLauncher, pParent);
    return dlg.exec();
}

int CTimerDialogs::RunAbout(QWidget* pParent) {
    if (!HasDialogLayout(kDialogAbout)) {
        return -1;
    }
    CAboutDlg dlg(m_rMessageBox, m_rLauncher, pParent);
    return dlg.exec();
}
