#pragma once

#include <QString>

// The values the countdown entry dialog is handed and hands back: the length of a countdown in
// hours, minutes and seconds, and its name.
struct NewTimerData {
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    QString strName;
};
