#pragma once

#include <ostream>

#include "core/recent_countdowns.h"

// How a failing test shows an entry: its name and duration, not its bytes.
inline void PrintTo(const RecentCountdown& entry, std::ostream* pOut) {
    *pOut << '"' << entry.strName.toStdString() << "\"@" << entry.strDuration.toStdString();
}
