/*
 * Compares a table of version pairs in both directions, so a result that is not antisymmetric
 * fails too, and then tries isNewerVersion on a higher and an equal version.
 */
#include "services/VersionCompare.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(VersionCompare, DigitRunsCompareByValue)
{
    struct Case { const char* a; const char* b; int order; };
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"10", "9", 1},
        {"1.0", "1.0", 0},
        {"1.0", "1.0.1", -1},
        {"2.0 beta", "2.0", 1},
        {"1.0a", "1.0b", -1},
        {"01.2", "1.2", 0},
        {"123456789012345678901234567890", "99999999999999999999", 1},
        {"a", "B", 1},               // case-sensitive, by character
        {"", "0", -1},
        {"5.2 (1234)", "5.2 (999)", 1},
    };
    for (const auto& c : cases) {
        const int got = compareVersions(c.a, c.b);
        // Only the sign is tested: (got > 0) - (got < 0) turns 7 into 1 and -7 into -1, whatever
        // magnitude comes back.
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
        const int back = compareVersions(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " vs " << c.a;
    }
    EXPECT_TRUE(isNewerVersion("1.10", "1.9"));
    EXPECT_FALSE(isNewerVersion("1.9", "1.9"));
}
