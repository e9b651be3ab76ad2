#pragma once

#include <QString>
#include <cstdint>

// The duration used when a stored one cannot be counted.
inline const QString kDefaultDurationText = QStringLiteral("00:01:00");

// hh from the first two characters, mm from the four starting at position 3, ss from the last
// two, each read like strtol. Leaves the outputs untouched for an empty text; callers zero them.
void ParseTimeText(const QString& strText, int& nHour, int& nMinute, int& nSecond);

// "hh:mm:ss" with leading zeros.
QString FormatTimeText(int nHour, int nMinute, int nSecond);

void SplitMilliseconds(std::uint32_t nMs, int& nHour, int& nMinute, int& nSecond);

// True for exactly "hh:mm:ss" from 00:00:01 to 23:59:59, the durations that can be counted.
bool IsValidDurationText(const QString& strText);

// The decimal value at the start of the text, read like strtol: leading white space and a sign
// are allowed, reading stops at the first non-digit, and no digits give 0.
int StringToLong(const QString& strText);
