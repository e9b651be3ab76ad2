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
// and ends with the next queued result (cancelled when none is queued). On 1 the values set
// here come back. With m_bStayOpen the About and donation dialogs stay open, as empty
// dialogs of their ids run as the program runs them, until something closes them;
// m_fnWhileOpen then acts in them once they are up.
class CScriptedDialogs final : public ITimerDialogs {
  public:
    DialogOutcome<CountdownChoice> RunNewTimer(QWidget*, const CountdownChoice& current,
                                               const QList<RecentCountdown>& arrRecent) override {
        m_arrRuns.push_back(QStringLiteral("new %1 %2:%3:%4")
                                .arg(current.strName)
                                .arg(current.nHour)
                                .arg(current.nMinute)
                                .arg(current.nSecond));
        m_arrRecentOffered = arrRecent;
        return Outcome(CountdownChoice{m_strName, m_nHour, m_nMinute, m_nSecond});
    }
    DialogOutcome<AlertChoice> RunSetTimer(QWidget*, const AlertChoice& current) override {
        m_arrRuns.push_back(QStringLiteral("set %1 %2 %3")
                                .arg(current.strSoundPath, current.bRepeat ? "1" : "0")
                                .arg(current.nAlertType));
        return Outcome(
            AlertChoice{m_strSoundPath, m_strRepAlert == QLatin1String("1"), m_nAlertType});
    }
    bool RunPay(QWidget* pParent) override { return RunPlain(pParent, "183"); }
    bool RunAbout(QWidget* pParent) override { return RunPlain(pParent, "132"); }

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
    // The next queued result: 1 confirms with the values set here, -1 is a dialog that could
    // not be built, anything else is cancelled.
    template <class T>
    DialogOutcome<T> Outcome(T confirmed) {
        const int nResult = NextResult();
        if (nResult == -1) {
            return {std::nullopt, true};
        }
        return {nResult == 1 ? std::optional<T>(std::move(confirmed)) : std::nullopt};
    }
    int NextResult() {
        if (m_arrResults.empty()) {
            return 0;
        }
        const int nResult = m_arrResults.front();
        m_arrResults.pop_front();
        return nResult;
    }
    bool RunPlain(QWidget* pParent, const char* szId) {
        m_arrRuns.push_back(QString::fromLatin1(szId));
        if (!m_bStayOpen) {
            return NextResult() != -1;
        }
        QDialog dialog(pParent);
        dialog.setObjectName(QString::fromLatin1(szId));
        if (m_fnWhileOpen) {
            QTimer::singleShot(0, &dialog, [this, &dialog] { m_fnWhileOpen(dialog); });
        }
        RunWithoutBlocking(dialog);
        return true;
    }
};
