#include <gtest/gtest.h>

#include "countdown/time_text.h"

namespace {

struct ParseCase {
    const char* text;
    int nHour, nMinute, nSecond;
};

TEST(TimeText, ParseReadsFixedPositionsLikeStrtol) {
    const ParseCase cases[] = {
        {"01:02:03", 1, 2, 3},    {"23:59:59", 23, 59, 59}, {"00:01:00", 0, 1, 0},
        {"1:2:3", 1, 0, 0},       {" 5:07:09", 5, 7, 9},    {"ab:cd:ef", 0, 0, 0},
        {"-1:-2:-3", -1, -2, -3}, {"99:99:99", 99, 99, 99},
    };
    for (const ParseCase& c : cases) {
        int nHour = 0, nMinute = 0, nSecond = 0;
        ParseTimeText(QString::fromLatin1(c.text), nHour, nMinute, nSecond);
        EXPECT_EQ(nHour, c.nHour) << c.text;
        EXPECT_EQ(nMinute, c.nMinute) << c.text;
        EXPECT_EQ(nSecond, c.nSecond) << c.text;
    }
}

TEST(TimeText, ParseOfEmptyTextLeavesTheCallersValues) {
    int nHour = 0, nMinute = 0, nSecond = 0;
    ParseTimeText(QString(), nHour, nMinute, nSecond);
    EXPECT_EQ(nHour + nMinute + nSecond, 0);
}

TEST(TimeText, FormatAndSplitAgreeOverTheWholeRange) {
    EXPECT_EQ(FormatTimeText(0, 1, 0), "00:01:00");
    EXPECT_EQ(FormatTimeText(23, 59, 59), "23:59:59");
    int nHour = 0, nMinute = 0, nSecond = 0;
    SplitMilliseconds(3723000, nHour, nMinute, nSecond);
    EXPECT_EQ(FormatTimeText(nHour, nMinute, nSecond), "01:02:03");
    for (std::uint32_t nMs = 0; nMs <= 86399000; nMs += 7919000) {
        SplitMilliseconds(nMs, nHour, nMinute, nSecond);
        int nH = 0, nM = 0, nS = 0;
        ParseTimeText(FormatTimeText(nHour, nMinute, nSecond), nH, nM, nS);
        EXPECT_EQ(((nH * 60 + nM) * 60 + nS) * 1000u, nMs);
    }
}

TEST(TimeText, OnlyCountableDurationsAreValid) {
    for (const char* text : {"00:00:01", "00:01:00", "23:59:59", "12:00:00"}) {
        EXPECT_TRUE(IsValidDurationText(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"", "00:00:00", "24:00:00", "00:60:00", "00:00:60", "1:02:03",
                             "01:02:3 ", "-1:00:00", "ab:cd:ef", "01-02-03", "001:02:03"}) {
        EXPECT_FALSE(IsValidDurationText(QString::fromLatin1(text))) << text;
    }
}

}  // namespace
