#include <gtest/gtest.h>

#include <QLocale>

#include "core/time_text.h"

namespace {

// Starting values no text parses to, one per output, so that an output left unwritten, written
// with 0 or swapped with another shows.
constexpr int kUnsetHour = -77, kUnsetMinute = -78, kUnsetSecond = -79;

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
        int nHour = kUnsetHour, nMinute = kUnsetMinute, nSecond = kUnsetSecond;
        ParseTimeText(QString::fromLatin1(c.text), nHour, nMinute, nSecond);
        EXPECT_EQ(nHour, c.nHour) << c.text;
        EXPECT_EQ(nMinute, c.nMinute) << c.text;
        EXPECT_EQ(nSecond, c.nSecond) << c.text;
    }
}

TEST(TimeText, ParseOfEmptyTextLeavesTheCallersValues) {
    for (const QString& strText : {QString(), QStringLiteral("")}) {
        int nHour = kUnsetHour, nMinute = kUnsetMinute, nSecond = kUnsetSecond;
        ParseTimeText(strText, nHour, nMinute, nSecond);
        EXPECT_EQ(nHour, kUnsetHour) << "null: " << strText.isNull();
        EXPECT_EQ(nMinute, kUnsetMinute) << "null: " << strText.isNull();
        EXPECT_EQ(nSecond, kUnsetSecond) << "null: " << strText.isNull();
    }
}

TEST(TimeText, FormatAndSplitAgreeOverTheWholeRange) {
    EXPECT_EQ(FormatTimeText(0, 1, 0), "00:01:00");
    EXPECT_EQ(FormatTimeText(23, 59, 59), "23:59:59");
    int nHour = kUnsetHour, nMinute = kUnsetMinute, nSecond = kUnsetSecond;
    SplitMilliseconds(3723000, nHour, nMinute, nSecond);
    EXPECT_EQ(FormatTimeText(nHour, nMinute, nSecond), "01:02:03");
    for (std::uint32_t nMs = 0; nMs <= 86399000; nMs += 7919000) {
        nHour = kUnsetHour;
        nMinute = kUnsetMinute;
        nSecond = kUnsetSecond;
        SplitMilliseconds(nMs, nHour, nMinute, nSecond);
        int nH = kUnsetHour, nM = kUnsetMinute, nS = kUnsetSecond;
        ParseTimeText(FormatTimeText(nHour, nMinute, nSecond), nH, nM, nS);
        EXPECT_EQ(((nH * 60 + nM) * 60 + nS) * 1000u, nMs);
        EXPECT_EQ(DurationSeconds(SecondsText(static_cast<int>(nMs / 1000))) * 1000u, nMs);
    }
    EXPECT_EQ(DurationSeconds(QString()), 0);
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

// What a person may type into the settings file, and what it reads as.
TEST(TimeText, HandWrittenDurationsReadAsTheySay) {
    const struct {
        const char* text;
        const char* canonical;  // empty: no duration that can be counted
    } cases[] = {
        {"1:30:00", "01:30:00"},
        {" 0:05:00", "00:05:00"},
        {"0:05:00 ", "00:05:00"},
        {"\t1:2:3\t", "01:02:03"},
        {"01:02:03", "01:02:03"},
        {"23:59:59", "23:59:59"},
        {"0:0:1", "00:00:01"},
        {"00:01:00", "00:01:00"},
        {"24:00:00", ""},
        {"0:60:00", ""},
        {"0:00:60", ""},
        {"0:0:0", ""},
        {"00:00:00", ""},
        {"001:02:03", ""},
        {"1:2", ""},
        {"1:2:3:4", ""},
        {"1::3", ""},
        {":1:2", ""},
        {"1: 2:3", ""},
        {"+1:02:03", ""},
        {"-1:02:03", ""},
        {"1:30", ""},
        {"ab:cd:ef", ""},
        {"", ""},
        {"   ", ""},
        {"1:02:03x", ""},
        {"\xef\xbc\x91:00:00", ""},
    };
    for (const auto& c : cases) {
        const QString strText = QString::fromUtf8(c.text);
        EXPECT_EQ(CanonicalDurationText(strText), QString::fromLatin1(c.canonical)) << c.text;
        EXPECT_EQ(CountableDurationText(strText),
                  *c.canonical != '\0' ? QString::fromLatin1(c.canonical) : kDefaultDurationText)
            << c.text;
    }
}

}  // namespace

namespace {

TEST(TimeOfDayText, HasItsSecondsAndNoZone) {
    const QString strText = TimeOfDayText(QTime(14, 32, 5));
    EXPECT_TRUE(strText.contains(QStringLiteral("32")) && strText.contains(QStringLiteral("05")))
        << strText.toStdString();
    if (QLocale::system().language() == QLocale::C) {
        EXPECT_EQ(strText, "14:32:05");
    }
    EXPECT_FALSE(strText.contains(QStringLiteral("UTC"))) << strText.toStdString();
}

}  // namespace
