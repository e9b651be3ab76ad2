#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/alert_type.h"
#include "core/recent_countdowns.h"

class QWidget;

// A countdown as the entry dialog hands it in and back: its name and its length.
struct CountdownChoice {
    QString strName;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
};

// How the alert sounds, as the alert settings hand it in and back.
struct AlertChoice {
    QString strSoundPath;
    bool bRepeat = false;
    int nAlertType = AlertSound;
};

// How a side dialog ended: with what the user confirmed, or with nothing; and with nothing as
// well, marked, when the module's layout could not build the dialog at all, which the window
// tells the user (message 17).
template <class T>
struct DialogOutcome {
    std::optional<T> confirmed;
    bool bUnbuilt = false;
};

// The side dialogs the main window's commands open. The program lays them out from the active
// resource module; tests answer for them.
class ITimerDialogs {
  public:
    virtual ~ITimerDialogs();

    // The countdown entry, opened on the current countdown; it offers the recent countdowns to
    // fill it with.
    virtual DialogOutcome<CountdownChoice> RunNewTimer(QWidget* pParent,
                                                       const CountdownChoice& current,
                                                       const QList<RecentCountdown>& arrRecent) = 0;
    // The alert settings, opened on the current ones.
    virtual DialogOutcome<AlertChoice> RunSetTimer(QWidget* pParent,
                                                   const AlertChoice& current) = 0;
    // The donation and About dialogs, which change nothing; false when they could not be built.
    virtual bool RunPay(QWidget* pParent) = 0;
    virtual bool RunAbout(QWidget* pParent) = 0;
};
