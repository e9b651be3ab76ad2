#include "core/time_text.h"

#include <QLocale>
#include <QStringList>

void ParseTimeText(const QString& strText, int& nHour, int& nMinute, int& nSecond) {
    if (strText.isEmpty()) {
        return;
    }
    nHour = StringToLong(strText.left(2));
    nMinute = StringToLong(strText.mid(3, 4));
    nSecond = StringToLong(strText.right(2));
}

QString FormatTimeText(int nHour, int nMinute, int nSecond) {
    return QString::asprintf("%02d:%02d:%02d", nHour, nMinute, nSecond);
}

int DurationSeconds(const QString& strText) {
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(strText, nHour, nMinute, nSecond);
    return (nHour * 60 + nMinute) * 60 + nSecond;
}

QString SecondsText(int nSeconds) {
    return FormatTimeText(nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
}

void SplitMilliseconds(std::uint32_t nMs, int& nHour, int& nMinute, int& nSecond) {
    nHour = static_cast<int>(nMs / 3600000u);
    nMinute = static_cast<int>((nMs - nHour * 3600000u) / 60000u);
    nSecond = static_cast<int>((nMs - nHour * 3600000u - nMinute * 60000u) / 1000u);
}

bool IsValidDurationText(const QString& strText) {
    if (strText.size() != 8 || strText[2] != ':' || strText[5] != ':') {
        return false;
    }
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (strText[i] < '0' || strText[i] > '9') {
            return false;
        }
    }
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(strText, nHour, nMinute, nSecond);
    return nHour <= 23 && nMinute <= 59 && nSecond <= 59 && (nHour + nMinute + nSecond) > 0;
}

QString CanonicalDurationText(const QString& strText) {
    const QStringList fields = strText.trimmed().split(QLatin1Char(':'));
    if (fields.size() != 3) {
        return QString();
    }
    int arrValues[3] = {};
    constexpr int arrLimits[3] = {23, 59, 59};
    for (int i = 0; i < 3; ++i) {
        const QString& strField = fields[i];
        if (strField.isEmpty() || strField.size() > 2) {
            return QString();
        }
        for (QChar c : strField) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                return QString();
            }
        }
        arrValues[i] = strField.toInt();
        if (arrValues[i] > arrLimits[i]) {
            return QString();
        }
    }
    if (arrValues[0] + arrValues[1] + arrValues[2] == 0) {
        return QString();
    }
    return FormatTimeText(arrValues[0], arrValues[1], arrValues[2]);
}

QString CountableDurationText(const QString& strText) {
    const QString strCanonical = CanonicalDurationText(strText);
    return strCanonical.isEmpty() ? kDefaultDurationText : strCanonical;
}

QString TimeOfDayText(const QTime& time) {
    // The long format is the one with seconds; its zone means nothing for a moment today.
    QString strFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    strFormat.remove(QLatin1Char('t'));
    return time.toString(strFormat.trimmed());
}
