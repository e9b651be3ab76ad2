#pragma once

#include <QString>
#include <QTime>
#include <cstdint>

#include "text/number_text.h"

// The duration used when a stored one cannot be counted.
inline const QString kDefaultDurationText = QStringLiteral("00:01:00");

// hh from the first two characters, mm from the four starting at position 3, ss from the last
// two, each read like wcstol. Leaves the outputs untouched for an empty text; callers zero them.
void ParseTimeText(const QString& strText, int& nHour, int& nMinute, int& nSecond);

// "hh:mm:ss" with leading zeros.
QString FormatTimeText(int nHour, int nMinute, int nSecond);
// The same for a number of seconds below a day.
QString SecondsText(int nSeconds);
// The number of seconds an "hh:mm:ss" text reads as, parsed as ParseTimeText does; 0 for an
// empty text.
int DurationSeconds(const QString& strText);

void SplitMilliseconds(std::uint32_t nMs, int& nHour, int& nMinute, int& nSecond);

// True for exactly "hh:mm:ss" from 00:00:01 to 23:59:59, the durations that can be counted.
bool IsValidDurationText(const QString& strText);

// A duration as a person may write it in the settings file, "h:m:s" with one or two digits in
// each field and spaces around it, as "hh:mm:ss"; empty when the text is not such a duration or
// not one that can be counted (zero, or a field out of its range).
QString CanonicalDurationText(const QString& strText);

// The canonical form of a stored duration, or the default duration when it names none that can
// be counted.
QString CountableDurationText(const QString& strText);

// A time of day as the user's locale writes it, with its seconds and without a time zone.
QString TimeOfDayText(const QTime& time);
