#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

#include "countdown/timer_dialogs.h"
#include "platform/window_system.h"

// Answers for the side dialogs as a user would: each run is recorded with what was handed in,
// and ends with the next queued result (cancelled when none is queued). On IDOK the values
// set here come back. With m_bStayOpen the About and donation dialogs stay open, as empty
// dialogs of their ids run as the program runs them, until something closes them;
// m_fnWhileOpen then acts in them once they are up.
class CScriptedDialogs final : public ITimerDialogs {
  public:
    int RunNewTimer(QWidget*, QString& strName, int& nHour, int& nMinute, int& nSecond,
                    const QList<RecentCountdown>& arrRecent) override {
        m_arrRuns.push_back(
            QStringLiteral("new %1 %2:%3:%4").arg(strName).arg(nHour).arg(nMinute).arg(nSecond));
        m_arrRecentOffered = arrRecent;
        const int nResult = NextResult();
        if (nResult == 1) {
            strName = m_strName;
            nHour = m_nHour;
            nMinute = m_nMinute;
            nSecond = m_nSecond;
        }
        return nResult;
    }
    int RunSetTimer(QWidget*, QString& strSoundPath, QString& strRepAlert,
                    int& nAlertType) override {
        m_arrRuns.push_back(
            QStringLiteral("set %1 %2 %3").arg(strSoundPath, strRepAlert).arg(nAlertType));
        const int nResult = NextResult();
        if (nResult == 1) {
            strSoundPath = m_strSoundPath;
            strRepAlert = m_strRepAlert;
            nAlertType = m_nAlertType;
        }
        return nResult;
    }
    int RunPay(QWidget* pParent) override { return RunPlain(pParent, "183"); }
    int RunAbout(QWidget* pParent) override { return RunPlain(pParent, "132"); }

    std::vector<QString> m_arrRuns;
    std::deque<int> m_arrResults;
    bool m_bStayOpen = false;
    std::function<void(QDialog&)> m_fnWhileOpen;
    QString m_strName;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    QList<RecentCountdown> m_arrRecentOffered;  // by the last countdown entry
    QString m_strSoundPath;
    QString m_strRepAlert;
    int m_nAlertType = 0;

  private:
    int NextResult() {
        if (m_arrResults.empty()) {
            return 0;
        }
        const int nResult = m_arrResults.front();
        m_arrResults.pop_front();
        return nResult;
    }
    int RunPlain(QWidget* pParent, const char* szId) {
        m_arrRuns.push_back(QString::fromLatin1(szId));
        if (!m_bStayOpen) {
            return NextResult();
        }
        QDialog dialog(pParent);
        dialog.setObjectName(QString::fromLatin1(szId));
        if (m_fnWhileOpen) {
            QTimer::singleShot(0, &dialog, [this, &dialog] { m_fnWhileOpen(dialog); });
        }
        return RunWithoutBlocking(dialog);
    }
};
