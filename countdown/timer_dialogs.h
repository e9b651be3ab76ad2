#pragma once

#include <QList>
#include <QString>

#include "core/recent_countdowns.h"

class QWidget;

// The side dialogs the main window's commands open. Each returns what running the dialog
// returned: IDOK (1) when the user confirmed, another value when not, and -1 when the dialog
// could not be built. The program lays them out from the active resource module; tests answer
// for them.
class ITimerDialogs {
  public:
    virtual ~ITimerDialogs();

    // The countdown entry: the values are handed in and, on IDOK, come back changed. It offers
    // the recent countdowns to fill them with.
    virtual int RunNewTimer(QWidget* pParent, QString& strName, int& nHour, int& nMinute,
                            int& nSecond, const QList<RecentCountdown>& arrRecent) = 0;
    // The alert settings: likewise.
    virtual int RunSetTimer(QWidget* pParent, QString& strSoundPath, QString& strRepAlert,
                            int& nAlertType) = 0;
    virtual int RunPay(QWidget* pParent) = 0;
    virtual int RunAbout(QWidget* pParent) = 0;
};
