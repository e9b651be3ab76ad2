/*
 * Converts between hh:mm:ss text, its three numbers and a millisecond count, and checks that a
 * text is a duration that can be counted.
 */
#include "countdown/time_text.h"

void ParseTimeText(const QString& strText, int& nHour, int& nMinute, int& nSecond) {
    if (strText.isEmpty()) {
        return;
    }
    nHour = StringToLong(strText.left(2));
    // Of "12:34:56" this takes "34:5", and reading stops at the colon, giving 34.
    nMinute = StringToLong(strText.mid(3, 4));
    nSecond = StringToLong(strText.right(2));
}

QString FormatTimeText(int nHour, int nMinute, int nSecond) {
    return QString::asprintf("%02d:%02d:%02d", nHour, nMinute, nSecond);
}

// Parts of a second are cut off, not rounded: 3661999 ms gives 1, 1 and 1.
void SplitMilliseconds(std::uint32_t nMs, int& nHour, int& nMinute, int& nSecond) {
    nHour = static_cast<int>(nMs / 3600000u);
    nMinute = static_cast<int>((nMs - nHour * 3600000u) / 60000u);
    nSecond = static_cast<int>((nMs - nHour * 3600000u - nMinute * 60000u) / 1000u);
}

bool IsValidDurationText(const QString& strText) {
    if (strText.size() != 8 || strText[2] != ':' || strText[5] != ':') {
        return false;
    }
    // StringToLong accepts a sign or leading space, so "+1:00:00" has to fail here, before it is
    // parsed.
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (strText[i] < '0' || strText[i] > '9') {
            return false;
        }
    }
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(strText, nHour, nMinute, nSecond);
    return nHour <= 23 && nMinute <= 59 && nSecond <= 59 && (nHour + nMinute + nSecond) > 0;
}
