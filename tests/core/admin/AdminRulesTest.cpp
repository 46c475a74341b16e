// The block request's cut after "*", the exact match of a lift and the seminar rooms' open mask.
#include <gmock/gmock.h>

#include "core/admin/AdminRules.h"

namespace {

// Checks the rules for blocking addresses and opening rooms against tables of inputs and expected
// results. Typed text is cut after its first star, a separate check decides whether an address or
// range can be blocked, and an entry is found by its whole text. Room states are packed into an
// integer in which bits 1 to 10 stand for the rooms; one function builds the mask from flags, and
// two others read and change single rooms.
TEST(AdminRulesTest, BlockedAddressEndsAtTheFirstStar) {
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"10.0.0.*", "10.0.0.*"},
        {"10.0.*.7", "10.0.*"},
        {"123.234.*.5", "123.234.*"},
        {"1.2.3.4", "1.2.3.4"},
        {"*", "*"},
        {"**.1", "*"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AdminRules::BlockedAddress(c.typed), c.sent) << c.typed;
}

// A full address needs four numbers from 0 to 255; a range is one to three such numbers and a
// final star. Spaces, signs, empty parts and a four-digit part are refused, as is text after the
// star.
TEST(AdminRulesTest, OnlyAddressesAndRangesTheServerCanMatchAreBlockable) {
    const struct {
        const char* address;
        bool blockable;
    } cases[] = {
        {"61.152.3.7", true},  {"0.0.0.0", true},      {"255.255.255.255", true},
        {"123.234.*", true},   {"10.*", true},         {"1.2.3.*", true},
        {"abc", false},        {"300.1.1.1", false},   {"1.2.3", false},
        {"1.2.3.4.5", false},  {"1.2.3.4.*", false},   {"*", false},
        {"", false},           {"1..2.3", false},      {"1.2.3.", false},
        {" 1.2.3.4", false},   {"1.2.3.0004", false},  {"-1.2.3.4", false},
        {"12a.1.1.1", false},  {"1.2.*.4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdminRules::IsBlockableAddress(c.address), c.blockable) << c.address;
}

// The star is plain text here, so 5.6.7 does not find 5.6.*. A prefix search would wrongly stop at
// index 0 for 1.2.3.40.
TEST(AdminRulesTest, FindExactEntryMatchesWholeEntriesOnly) {
    const std::vector<std::string> list = {"1.2.3.4", "1.2.3.40", "5.6.*"};
    EXPECT_EQ(AdminRules::FindExactEntry(list, "1.2.3.40"), 1);
    EXPECT_EQ(AdminRules::FindExactEntry(list, "5.6.*"), 2);
    for (const char* miss : {"1.2.3.5", "1.2.3.", "1.2.3.4 ", "5.6.7", ""})
        EXPECT_EQ(AdminRules::FindExactEntry(list, miss), -1) << miss;
}

TEST(AdminRulesTest, OpenMaskRoundTripsThroughTheRoomFlags) {
    const struct {
        std::vector<int> open;
        int mask;
    } cases[] = {{{}, 1}, {{1, 3}, 11}, {{2, 5}, 37}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2047}};
    for (const auto& c : cases) {
        // Index 0 stays false, yet bit 0 is set in the expected masks: rooms 1 and 3 give 1 + 2 +
        // 8 = 11.
        std::array<bool, 11> flags{};
        for (int k : c.open) flags[static_cast<std::size_t>(k)] = true;
        EXPECT_EQ(AdminRules::RoomOpenMask(flags), c.mask);
        int rebuilt = AdminRules::kClassroomBit;
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(AdminRules::IsRoomPublic(c.mask, k), flags[static_cast<std::size_t>(k)]);
            rebuilt = AdminRules::WithRoomPublic(rebuilt, k, AdminRules::IsRoomPublic(c.mask, k));
        }
        EXPECT_EQ(rebuilt, c.mask);
    }
    // Opening and closing one room moves only its bit; bit 0 stays whatever the mask said.
    EXPECT_EQ(AdminRules::WithRoomPublic(1, 1, true), 3);
    EXPECT_EQ(AdminRules::WithRoomPublic(2047, 10, false), 1023);
    // Closing a room in an empty mask gives 1, so bit 0 comes out set.
    EXPECT_EQ(AdminRules::WithRoomPublic(0, 4, false), 1);
    // Room numbers 0 and 11 leave the mask as it is and read as not public, even when their bits
    // are set, as in 4095.
    EXPECT_EQ(AdminRules::WithRoomPublic(11, 0, true), 11);
    EXPECT_EQ(AdminRules::WithRoomPublic(11, 11, true), 11);
    EXPECT_FALSE(AdminRules::IsRoomPublic(2047, 0));
    EXPECT_FALSE(AdminRules::IsRoomPublic(4095, 11));
}

}  // namespace
