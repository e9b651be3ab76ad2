#include "text/number_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

int StringToLong(const QString& strText) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    qsizetype i = 0;
    while (i < strText.size() && strText.at(i).isSpace()) {
        ++i;
    }
    bool bNegative = false;
    if (i < strText.size() && (strText.at(i) == u'+' || strText.at(i) == u'-')) {
        bNegative = strText.at(i) == u'-';
        ++i;
    }
    // Accumulated as a magnitude that stops growing once it is past either end.
    std::int64_t nMagnitude = 0;
    for (; i < strText.size() && strText.at(i) >= u'0' && strText.at(i) <= u'9'; ++i) {
        nMagnitude = std::min(nMagnitude * 10 + (strText.at(i).unicode() - u'0'), kMax + 1);
    }
    const std::int64_t nValue = bNegative ? -nMagnitude : nMagnitude;
    return static_cast<int>(std::clamp(nValue, kMin, kMax));
}
