// Time texts come from timer.ini and from what a user types, and both go through the same
// wcstol-like reader; a stored duration also goes through the reader of hand-written ones.

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/time_text.h"
#include "fuzz_files.h"
#include "text/number_text.h"

namespace {

// The C library's reading of an ASCII text, held to 32 bits as StringToLong promises.
int ReferenceStringToLong(const std::string& strText) {
    const long long nValue = std::strtoll(strText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(nValue, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const QByteArray bytes = InputBytes(pData, nSize);
    const QString strText = QString::fromUtf8(bytes);

    const int nLong = StringToLong(strText);
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; })) {
        Require(nLong == ReferenceStringToLong(bytes.toStdString()),
                "StringToLong reads as wcstol");
    }
    // The same code units read as UTF-16, for the characters UTF-8 decoding would not give.
    StringToLong(QString(reinterpret_cast<const QChar*>(pData), static_cast<qsizetype>(nSize / 2)));

    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(strText, nHour, nMinute, nSecond);
    FormatTimeText(nHour, nMinute, nSecond);
    if (IsValidDurationText(strText)) {
        Require(FormatTimeText(nHour, nMinute, nSecond) == strText,
                "a countable duration formats back to its text");
    }

    // A stored duration read by hand-written rules is either nothing or a countable one in the
    // program's own form, which reads back as itself.
    const QString strCanonical = CanonicalDurationText(strText);
    Require(strCanonical.isEmpty() || IsValidDurationText(strCanonical),
            "a hand-written duration reads as a countable one or as none");
    Require(strCanonical.isEmpty() || CanonicalDurationText(strCanonical) == strCanonical,
            "the program's own form reads back as itself");
    Require(!IsValidDurationText(strText) || strCanonical == strText,
            "a duration in the program's own form reads as itself");
    Require(IsValidDurationText(CountableDurationText(strText)),
            "a stored duration always gives one that can be counted");

    if (nSize >= 4) {
        const std::uint32_t nMs = std::uint32_t{pData[0]} << 24 | std::uint32_t{pData[1]} << 16 |
                                  std::uint32_t{pData[2]} << 8 | pData[3];
        SplitMilliseconds(nMs, nHour, nMinute, nSecond);
        const std::uint64_t nBack = nHour * 3600000ull + nMinute * 60000ull + nSecond * 1000ull;
        Require(nMinute >= 0 && nMinute < 60 && nSecond >= 0 && nSecond < 60 && nBack <= nMs &&
                    nMs - nBack < 1000,
                "a split adds up to the whole seconds");
    }
    return 0;
}
