/*
 * Runs StringToLong over a table of texts, covering leading blanks, signs, trailing characters and
 * clamping to the 32-bit range.
 */
#include <gtest/gtest.h>

#include "text/number_text.h"

namespace {

TEST(StringToLong, ReadsLikeWcstolWithA32BitLong) {
    const struct {
        // 4294967319 is 2^32 + 23, so a conversion that wrapped would give 23.
        const char* szText;
        int nValue;
    } cases[] = {
        {"12", 12},
        {"  7x", 7},
        {"+5", 5},
        {"-3", -3},
        {"", 0},
        {"x1", 0},
        {"- 1", 0},
        {"00023", 23},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"4294967319", 2147483647},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999999", 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringToLong(QString::fromLatin1(c.szText)), c.nValue) << c.szText;
    }
}

}  // namespace
