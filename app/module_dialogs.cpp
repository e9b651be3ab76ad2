#include "app/module_dialogs.h"

#include "dialogs/about_dlg.h"
#include "dialogs/new_timer_dlg.h"
#include "dialogs/pay_dlg.h"
#include "dialogs/set_timer_dlg.h"
#include "platform/window_system.h"

CModuleDialogs::CModuleDialogs(IMessageBox& messageBox, IDesktopLauncher& launcher,
                               MusicPlayerFactory pfnMakePlayer)
    : m_rMessageBox(messageBox), m_rLauncher(launcher), m_pfnMakePlayer(std::move(pfnMakePlayer)) {}

int CModuleDialogs::RunNewTimer(QWidget* pParent, QString& strName, int& nHour, int& nMinute,
                                int& nSecond, const QList<RecentCountdown>& arrRecent) {
    CNewTimerDlg dlg(m_rMessageBox, &QDateTime::currentDateTime, pParent);
    dlg.Data() = NewTimerData{nHour, nMinute, nSecond, strName};
    dlg.SetRecentCountdowns(arrRecent);
    const int nResult = dlg.DoModal();
    if (nResult == QDialog::Accepted) {
        nHour = dlg.Data().nHour;
        nMinute = dlg.Data().nMinute;
        nSecond = dlg.Data().nSecond;
        strName = dlg.Data().strName;
    }
    return nResult;
}

int CModuleDialogs::RunSetTimer(QWidget* pParent, QString& strSoundPath, QString& strRepAlert,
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

// A countdown goes on while these are open and may alert: they block no window, so that the
// alert can be stopped beside them.
int CModuleDialogs::RunPay(QWidget* pParent) {
    CPayDlg dlg(m_rMessageBox, m_rLauncher, pParent);
    return dlg.IsBuilt() ? RunWithoutBlocking(dlg) : -1;
}

int CModuleDialogs::RunAbout(QWidget* pParent) {
    CAboutDlg dlg(m_rMessageBox, m_rLauncher, pParent);
    return dlg.IsBuilt() ? RunWithoutBlocking(dlg) : -1;
}
