#include "app/module_dialogs.h"

#include "dialogs/about_dlg.h"
#include "dialogs/new_timer_dlg.h"
#include "dialogs/pay_dlg.h"
#include "dialogs/set_timer_dlg.h"
#include "platform/window_system.h"

CModuleDialogs::CModuleDialogs(IMessageBox& messageBox, IDesktopLauncher& launcher,
                               MusicPlayerFactory pfnMakePlayer)
    : m_rMessageBox(messageBox), m_rLauncher(launcher), m_pfnMakePlayer(std::move(pfnMakePlayer)) {}

namespace {

// What a dialog's run gave: accepted, rejected, or -1 for a dialog that could not be built.
template <class T>
DialogOutcome<T> OutcomeOf(int nResult, T confirmed) {
    if (nResult == -1) {
        return {std::nullopt, true};
    }
    return {nResult == QDialog::Accepted ? std::optional<T>(std::move(confirmed)) : std::nullopt};
}

}  // namespace

DialogOutcome<CountdownChoice> CModuleDialogs::RunNewTimer(
    QWidget* pParent, const CountdownChoice& current, const QList<RecentCountdown>& arrRecent) {
    CNewTimerDlg dlg(m_rMessageBox, &QDateTime::currentDateTime, pParent);
    dlg.Data() = NewTimerData{current.nHour, current.nMinute, current.nSecond, current.strName};
    dlg.SetRecentCountdowns(arrRecent);
    const int nResult = dlg.DoModal();
    const NewTimerData& data = dlg.Data();
    return OutcomeOf(nResult,
                     CountdownChoice{data.strName, data.nHour, data.nMinute, data.nSecond});
}

DialogOutcome<AlertChoice> CModuleDialogs::RunSetTimer(QWidget* pParent,
                                                       const AlertChoice& current) {
    CSetTimerDlg dlg(m_rMessageBox, m_pfnMakePlayer, pParent);
    dlg.m_strSoundPath = current.strSoundPath;
    // The dialog keeps the settings file's own words for the repetition.
    dlg.m_strRepAlert = current.bRepeat ? QStringLiteral("1") : QStringLiteral("0");
    dlg.m_nAlertType = current.nAlertType;
    const int nResult = dlg.DoModal();
    return OutcomeOf(
        nResult,
        AlertChoice{dlg.m_strSoundPath, dlg.m_strRepAlert == QLatin1String("1"), dlg.m_nAlertType});
}

// A countdown goes on while these are open and may alert: they block no window, so that the
// alert can be stopped beside them.
bool CModuleDialogs::RunPay(QWidget* pParent) {
    CPayDlg dlg(m_rMessageBox, m_rLauncher, pParent);
    if (!dlg.IsBuilt()) {
        return false;
    }
    RunWithoutBlocking(dlg);
    return true;
}

bool CModuleDialogs::RunAbout(QWidget* pParent) {
    CAboutDlg dlg(m_rMessageBox, m_rLauncher, pParent);
    if (!dlg.IsBuilt()) {
        return false;
    }
    RunWithoutBlocking(dlg);
    return true;
}
