// User list order: level first, highest on top, then GBK bytes ascending; the level colours.
#include <gmock/gmock.h>

#include "core/state/UserListOrder.h"

namespace {

TEST(UserListOrder, HigherLevelsComeFirstThenNamesAsUnsignedBytes) {
    struct Case {
        int levelA;
        const char* nameA;
        int levelB;
        const char* nameB;
        bool before;
    };
    for (const Case& c : {
             Case{5, "zed", 4, "al", true},
             Case{0, "al", 1, "zed", false},
             Case{1, "z", 1, "zz", true},               // a prefix first
             Case{1, "zz", 1, "\xB0\xA1", true},        // ASCII before GBK lead bytes
             Case{1, "\xB0\xA1", 1, "\xD5\xC5", true},  // 啊 before 张
             Case{2, "kim", 2, "kim", false},
         }) {
        EXPECT_EQ(ListedBefore(c.levelA, c.nameA, c.levelB, c.nameB), c.before)
            << c.levelA << c.nameA << " " << c.levelB << c.nameB;
    }
}

TEST(UserListOrder, LevelColours) {
    EXPECT_EQ(UserLevelRgb(1), 0x000000u);
    EXPECT_EQ(UserLevelRgb(2), 0x0000FFu);
    EXPECT_EQ(UserLevelRgb(3), 0x007F00u);
    EXPECT_EQ(UserLevelRgb(4), 0x7F007Fu);
    EXPECT_EQ(UserLevelRgb(5), 0xFF0000u);
    EXPECT_EQ(UserLevelRgb(0), 0x7F7F7Fu);
    EXPECT_EQ(UserLevelRgb(9), 0x7F7F7Fu);
}

}  // namespace
