/*
 * Runs one table of lengths through SpokenLength twice: first as the test starts, when the Chinese
 * wording is expected, then under a CEnglishModuleGuard, when the English wording is.
 */
#include <gtest/gtest.h>

#include "core/spoken_length.h"
#include "module_guard.h"

namespace {

struct SpokenCase {
    int nSeconds;
    const char* english;
    const char* chinese;
};

}  // namespace

// What a screen reader says of a length: the parts that are not zero, each in its own number.
TEST(SpokenLength, SaysEachPartThatIsNotZeroInTheActiveLanguage) {
    // Zero is the one length whose zero part is spoken. 7260 is 2 * 3600 + 60, so its seconds are
    // left out.
    const SpokenCase cases[] = {
        {0, "0 seconds", "0 秒"},
        {1, "1 second", "1 秒"},
        {59, "59 seconds", "59 秒"},
        {60, "1 minute", "1 分钟"},
        {61, "1 minute 1 second", "1 分钟 1 秒"},
        {600, "10 minutes", "10 分钟"},
        {3600, "1 hour", "1 小时"},
        {3601, "1 hour 1 second", "1 小时 1 秒"},
        {7260, "2 hours 1 minute", "2 小时 1 分钟"},
        {86399, "23 hours 59 minutes 59 seconds", "23 小时 59 分钟 59 秒"},
    };
    for (const SpokenCase& c : cases) {
        EXPECT_EQ(SpokenLength(c.nSeconds), QString::fromUtf8(c.chinese)) << c.nSeconds;
    }
    // The guard lives until the test ends, so the Chinese loop must run before it.
    CEnglishModuleGuard english;
    ASSERT_TRUE(english.IsLoaded());
    for (const SpokenCase& c : cases) {
        EXPECT_EQ(SpokenLength(c.nSeconds), QString::fromUtf8(c.english)) << c.nSeconds;
    }
}
