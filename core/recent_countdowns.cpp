#include "core/recent_countdowns.h"

#include "core/time_text.h"

namespace {

// A character the settings file cannot carry as it is: a line break would end the value, the
// reader drops every CR, and a lone surrogate does not survive UTF-8.
bool NeedsCode(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate();
}

int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return c.unicode() - '0';
    }
    const QChar lower = c.toLower();
    if (lower >= QLatin1Char('a') && lower <= QLatin1Char('f')) {
        return lower.unicode() - 'a' + 10;
    }
    return -1;
}

}  // namespace

bool CRecentCountdowns::CanApply(const QString& strName, const QString& strDuration) {
    return !strName.trimmed().isEmpty() && !CanonicalDurationText(strDuration).isEmpty();
}

void CRecentCountdowns::Add(const QString& strName, const QString& strDuration) {
    if (!CanApply(strName, strDuration)) {
        return;
    }
    const RecentCountdown entry{strName, CanonicalDurationText(strDuration)};
    m_arrEntries.removeAll(entry);
    m_arrEntries.prepend(entry);
    if (m_arrEntries.size() > kMaxCount) {
        m_arrEntries.resize(kMaxCount);
    }
}

void CRecentCountdowns::SetStoredValues(const QStringList& values) {
    m_arrEntries.clear();
    for (const QString& strValue : values) {
        const auto entry = Decode(strValue);
        if (entry && !m_arrEntries.contains(*entry)) {
            m_arrEntries.append(*entry);
        }
        if (m_arrEntries.size() == kMaxCount) {
            break;
        }
    }
}

QStringList CRecentCountdowns::StoredValues() const {
    QStringList values;
    for (const RecentCountdown& entry : m_arrEntries) {
        values << Encode(entry);
    }
    return values;
}

QString CRecentCountdowns::Encode(const RecentCountdown& entry) {
    const QString& strName = entry.strName;
    QString strValue = entry.strDuration + QStringLiteral(" \"");
    for (qsizetype i = 0; i < strName.size(); ++i) {
        const QChar c = strName[i];
        if (c.isHighSurrogate() && i + 1 < strName.size() && strName[i + 1].isLowSurrogate()) {
            strValue += c;
            strValue += strName[++i];
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            strValue += QLatin1Char('\\');
            strValue += c;
        } else if (NeedsCode(c)) {
            strValue += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            strValue += c;
        }
    }
    return strValue + QLatin1Char('"');
}

std::optional<RecentCountdown> CRecentCountdowns::Decode(const QString& strStored) {
    const QString strValue = strStored.trimmed();
    const qsizetype nOpen = strValue.indexOf(QLatin1Char('"'));
    const qsizetype nClose = strValue.size() - 1;
    if (nOpen < 0 || nClose <= nOpen || strValue[nClose] != QLatin1Char('"')) {
        return std::nullopt;
    }
    RecentCountdown entry{QString(), CanonicalDurationText(strValue.left(nOpen))};
    for (qsizetype i = nOpen + 1; i < nClose; ++i) {
        const QChar c = strValue[i];
        if (c == QLatin1Char('"')) {
            return std::nullopt;
        }
        if (c != QLatin1Char('\\')) {
            entry.strName += c;
            continue;
        }
        if (++i >= nClose) {
            return std::nullopt;
        }
        const QChar code = strValue[i];
        if (code == QLatin1Char('\\') || code == QLatin1Char('"')) {
            entry.strName += code;
            continue;
        }
        if (code != QLatin1Char('u') || i + 4 >= nClose) {
            return std::nullopt;
        }
        char16_t nUnit = 0;
        for (int nDigit = 0; nDigit < 4; ++nDigit) {
            const int nValue = HexDigit(strValue[++i]);
            if (nValue < 0) {
                return std::nullopt;
            }
            nUnit = static_cast<char16_t>(nUnit * 16 + nValue);
        }
        entry.strName += QChar(nUnit);
    }
    if (!CanApply(entry.strName, entry.strDuration)) {
        return std::nullopt;
    }
    return entry;
}
