// The recent countdowns are values of timer.ini that a user may edit by hand; whatever a value
// holds, reading it passes it over or gives an entry that is written back as itself, and any
// name the program writes reads back exactly.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "core/recent_countdowns.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const QString strText = QString::fromUtf8(InputBytes(pData, nSize));

    const auto entry = CRecentCountdowns::Decode(strText);
    if (entry) {
        Require(!entry->strName.trimmed().isEmpty(), "an entry has a name");
        Require(CRecentCountdowns::Decode(CRecentCountdowns::Encode(*entry)) == entry,
                "an entry read is written back as itself");
    }

    // The same code units read as UTF-16, as a name: lone surrogates, controls, anything.
    const QString strName(reinterpret_cast<const QChar*>(pData), static_cast<qsizetype>(nSize / 2));
    const RecentCountdown named{strName, QStringLiteral("00:03:00")};
    const QString strStored = CRecentCountdowns::Encode(named);
    Require(!strStored.contains(QLatin1Char('\n')) && !strStored.contains(QLatin1Char('\r')),
            "a value is one line");
    const auto readBack = CRecentCountdowns::Decode(QString::fromUtf8(strStored.toUtf8()));
    Require(strName.trimmed().isEmpty() ? !readBack : readBack == named,
            "a name reads back exactly through UTF-8");

    // Each line a value, as a hand-edited section gives them.
    CRecentCountdowns recent;
    recent.SetStoredValues(strText.split(QLatin1Char('\n')));
    Require(recent.Entries().size() <= CRecentCountdowns::kMaxCount, "at most eight are kept");
    for (qsizetype i = 0; i < recent.Entries().size(); ++i) {
        Require(recent.Entries().indexOf(recent.Entries()[i]) == i, "each entry is kept once");
    }
    return 0;
}
