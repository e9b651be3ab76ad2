/*
 * Checks the list of recent countdowns from two sides: which entries it keeps as countdowns are
 * added, and how an entry is turned into one line of text and read back. Expected lists are built
 * by Entries and compared whole, so order counts as much as content, and Describe spells out the
 * actual list when a comparison fails. Encoding and decoding are tested without a list object; the
 * last test then runs stored lines through a list and out again.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "core/recent_countdowns.h"
#include "recent_countdown_print.h"

namespace {

// Joins the entries in list order, for example "Nap@00:20:00, Tea@00:03:00", so a failed
// comparison can be read at a glance. An empty list gives an empty string.
std::string Describe(const QList<RecentCountdown>& entries) {
    QStringList parts;
    for (const RecentCountdown& entry : entries) {
        parts << entry.strName + '@' + entry.strDuration;
    }
    return parts.join(QStringLiteral(", ")).toStdString();
}

// The first pair becomes the top of the list, so expected values are written newest first. Names
// are read as UTF-8 because they may hold any character; durations are plain digits and colons.
QList<RecentCountdown> Entries(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<RecentCountdown> entries;
    for (const auto& [name, duration] : list) {
        entries.append({QString::fromUtf8(name), QString::fromLatin1(duration)});
    }
    return entries;
}

// Each case lists its adds oldest first and its result newest first. Name and duration together
// make an entry the same as another, and names are compared exactly, blanks and case included.
TEST(RecentCountdowns, AddKeepsTheMostRecentFirstEachOnceAndAtMostEight) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> adds;
        QList<RecentCountdown> expected;
    };
    // In the second case Tea, Nap, Egg, Tea ends as Tea, Egg, Nap: the earlier Tea is taken out
    // rather than listed twice. With eight entries, a ninth drops "1", while adding "1" again only
    // moves it up and loses nothing.
    const Case cases[] = {
        {"newest first",
         {{"Tea", "00:03:00"}, {"Nap", "00:20:00"}},
         Entries({{"Nap", "00:20:00"}, {"Tea", "00:03:00"}})},
        {"a repeat moves to the top",
         {{"Tea", "00:03:00"}, {"Nap", "00:20:00"}, {"Egg", "00:07:00"}, {"Tea", "00:03:00"}},
         Entries({{"Tea", "00:03:00"}, {"Egg", "00:07:00"}, {"Nap", "00:20:00"}})},
        {"the same name with another length is another countdown",
         {{"Tea", "00:03:00"}, {"Tea", "00:04:00"}},
         Entries({{"Tea", "00:04:00"}, {"Tea", "00:03:00"}})},
        {"names differ by case and by blanks",
         {{"tea", "00:03:00"}, {"Tea", "00:03:00"}, {"Tea ", "00:03:00"}},
         Entries({{"Tea ", "00:03:00"}, {"Tea", "00:03:00"}, {"tea", "00:03:00"}})},
        {"the ninth pushes the oldest out",
         {{"1", "00:00:01"},
          {"2", "00:00:02"},
          {"3", "00:00:03"},
          {"4", "00:00:04"},
          {"5", "00:00:05"},
          {"6", "00:00:06"},
          {"7", "00:00:07"},
          {"8", "00:00:08"},
          {"9", "00:00:09"}},
         Entries({{"9", "00:00:09"},
                  {"8", "00:00:08"},
                  {"7", "00:00:07"},
                  {"6", "00:00:06"},
                  {"5", "00:00:05"},
                  {"4", "00:00:04"},
                  {"3", "00:00:03"},
                  {"2", "00:00:02"}})},
        {"a repeat of the oldest of eight leaves seven others",
         {{"1", "00:00:01"},
          {"2", "00:00:02"},
          {"3", "00:00:03"},
          {"4", "00:00:04"},
          {"5", "00:00:05"},
          {"6", "00:00:06"},
          {"7", "00:00:07"},
          {"8", "00:00:08"},
          {"1", "00:00:01"}},
         Entries({{"1", "00:00:01"},
                  {"8", "00:00:08"},
                  {"7", "00:00:07"},
                  {"6", "00:00:06"},
                  {"5", "00:00:05"},
                  {"4", "00:00:04"},
                  {"3", "00:00:03"},
                  {"2", "00:00:02"}})},
        {"what could not be applied again is not kept",
         {{"", "00:03:00"},
          {"  ", "00:03:00"},
          {"Tea", "00:00:00"},
          {"Tea", "24:00:00"},
          {"Tea", ""},
          {"Tea", "00:60:00"}},
         {}},
        {"a duration is kept as hh:mm:ss", {{"Tea", "0:3:0"}}, Entries({{"Tea", "00:03:00"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new list for each case, as entries left from the one before would shift the order and
        // use up places among the eight.
        CRecentCountdowns recent;
        for (const auto& [name, duration] : c.adds) {
            recent.Add(QString::fromUtf8(name), QString::fromLatin1(duration));
        }
        EXPECT_EQ(recent.Entries(), c.expected) << Describe(recent.Entries());
    }
}

TEST(RecentCountdowns, EveryNameReadsBackExactlyThroughTheFilesTrimmedLines) {
    const QString names[] = {
        QStringLiteral("Tea"),
        QStringLiteral("a=b"),
        QStringLiteral(";note"),
        QStringLiteral("#1"),
        QStringLiteral("[Setup]"),
        QStringLiteral("]["),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("  two  blanks  "),
        QStringLiteral("喝水 = 茶"),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("\\\""),
        QStringLiteral("\\u0041"),
        QStringLiteral("line\nbreak\r\n"),
        QStringLiteral("tab\there"),
        QStringLiteral("\u3000全角\u3000"),
        QStringLiteral("emoji 🍵"),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
        QStringLiteral("Recent2=00:01:00 \"x\""),
    };
    for (const QString& strName : names) {
        SCOPED_TRACE(strName.toStdString());
        const RecentCountdown entry{strName, QStringLiteral("01:02:03")};
        const QString strStored = CRecentCountdowns::Encode(entry);
        // An entry has to stay on one line, so a line break inside a name must be stored in
        // escaped form.
        EXPECT_FALSE(strStored.contains(QLatin1Char('\n')) ||
                     strStored.contains(QLatin1Char('\r')));
        // As a file line holds it: through UTF-8, and with the blanks around it trimmed.
        const QString strRead = QString::fromUtf8(strStored.toUtf8()).trimmed();
        // The lone surrogate D800 has no UTF-8 form and would be replaced on the way, so this
        // passes only if the encoded text carries it as an escape. Blanks around a name survive
        // the trimming because they stand inside the quotes.
        const auto decoded = CRecentCountdowns::Decode(strRead);
        // Must be an ASSERT, since the next line dereferences the optional. A failure here ends
        // the whole test, leaving later names unchecked.
        ASSERT_TRUE(decoded.has_value()) << strStored.toStdString();
        EXPECT_EQ(*decoded, entry) << decoded->strName.toStdString();
    }
    EXPECT_EQ(CRecentCountdowns::Encode({QStringLiteral("Tea"), QStringLiteral("00:03:00")}),
              "00:03:00 \"Tea\"");
}

TEST(RecentCountdowns, AValueThatIsNoEntryIsPassedOver) {
    // Each value breaks one part of the form: a missing or stray quote, text after the closing
    // quote, a bad escape, a blank name or a duration out of range. In "Tea\\\"" the backslash
    // escapes the last quote, so nothing closes the name.
    const char* const values[] = {
        "",
        "00:03:00",
        "00:03:00 Tea",
        "00:03:00 \"Tea",
        "00:03:00 Tea\"",
        "00:03:00 \"Tea\" more",
        "00:03:00 \"Te\"a\"",
        "00:03:00 \"Tea\\\"",
        "00:03:00 \"Tea\\x\"",
        "00:03:00 \"Tea\\u12\"",
        "00:03:00 \"Tea\\u12g4\"",
        "00:03:00 \"\"",
        "00:03:00 \"   \"",
        "\"Tea\"",
        "Tea \"00:03:00\"",
        "00:00:00 \"Tea\"",
        "24:00:00 \"Tea\"",
        "3 minutes \"Tea\"",
        "\"",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(CRecentCountdowns::Decode(QString::fromUtf8(value)).has_value());
    }
    // What a person may write by hand, and the file's reader may leave.
    EXPECT_EQ(CRecentCountdowns::Decode(QStringLiteral(" 0:3:0   \"Tea\"  ")),
              (RecentCountdown{QStringLiteral("Tea"), QStringLiteral("00:03:00")}));
    // The blank before the quote may be missing, and hex digits count in either case: 00e9 reads
    // as é and 00C9 as É.
    EXPECT_EQ(CRecentCountdowns::Decode(QStringLiteral("00:03:00\"\\u00e9t\\u00C9\"")),
              (RecentCountdown{QStringLiteral("étÉ"), QStringLiteral("00:03:00")}));
}

TEST(RecentCountdowns, StoredValuesReadSkippingWhatIsNoEntryAndCutToEight) {
    QStringList values;
    values << QStringLiteral("garbage") << QStringLiteral("00:01:00 \"A\"")
           << QStringLiteral("00:01:00 \"A\"") << QString();
    // Adds eleven entries, from 00:00:02 "N2" to 00:00:12 "N12". With A that makes twelve
    // different ones, so the cut to eight keeps A and N2 to N8.
    for (int n = 2; n <= 12; ++n) {
        values << QStringLiteral("00:00:%1 \"N%2\"").arg(n, 2, 10, QLatin1Char('0')).arg(n);
    }
    CRecentCountdowns recent;
    // This entry is missing from the expected list: setting stored values replaces what was there
    // instead of adding to it.
    recent.Add(QStringLiteral("old"), QStringLiteral("00:09:00"));
    recent.SetStoredValues(values);
    // The first stored value stays on top. Passing the values one by one to Add in this order
    // would turn the list round and keep the last eight instead.
    EXPECT_EQ(recent.Entries(), Entries({{"A", "00:01:00"},
                                         {"N2", "00:00:02"},
                                         {"N3", "00:00:03"},
                                         {"N4", "00:00:04"},
                                         {"N5", "00:00:05"},
                                         {"N6", "00:00:06"},
                                         {"N7", "00:00:07"},
                                         {"N8", "00:00:08"}}))
        << Describe(recent.Entries());
    EXPECT_EQ(recent.StoredValues().size(), 8);
    EXPECT_EQ(recent.StoredValues().first(), "00:01:00 \"A\"");
}

}  // namespace
