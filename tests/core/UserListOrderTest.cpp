// User list order: level first, highest on top, then GBK bytes ascending; one row per name.
#include <gmock/gmock.h>

#include <algorithm>

#include "rooms/UserListOrder.h"

namespace {

using ::testing::ElementsAre;

// Applies PlaceUser as the page does and returns the names top to bottom.
struct List {
    std::vector<UserRow> rows;
    // PlaceUser decides where the row belongs and leaves the vector alone; this applies the
    // answer. Its indexes hold for the rows as they were at the call.
    void Add(const std::string& name, int level) {
        const UserListPlace p = PlaceUser(rows, name, level);
        switch (p.kind) {
            case UserListPlace::Update:
                rows[p.from].level = level;
                break;
            case UserListPlace::Move:
                // The old row goes first because the target index counts the list without it.
                // Moving c from the top of c, a, b to the bottom uses 2, the end of the remaining
                // a, b.
                rows.erase(rows.begin() + static_cast<long>(p.from));
                rows.insert(rows.begin() + static_cast<long>(p.to), {name, level});
                break;
            case UserListPlace::Insert:
                rows.insert(rows.begin() + static_cast<long>(p.to), {name, level});
                break;
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (const UserRow& r : rows) n.push_back(r.name + ":" + std::to_string(r.level));
        return n;
    }
};

// Twelve arrivals carry ten names: bob and tom come twice at the same level and must not gain a
// second row.
TEST(UserListOrder, TenArrivalsInMixedOrderEndSortedWithOneRowPerName) {
    List list;
    const std::vector<std::pair<std::string, int>> arrivals = {
        {"mia", 1}, {"tom", 4}, {"ann", 0}, {"zed", 5}, {"bob", 1}, {"amy", 4},
        {"guo", 3}, {"kim", 2}, {"bob", 1}, {"al", 5},  {"cat", 0}, {"tom", 4}};
    for (const auto& [name, level] : arrivals) list.Add(name, level);
    EXPECT_THAT(list.Names(), ElementsAre("al:5", "zed:5", "amy:4", "tom:4", "guo:3", "kim:2",
                                          "bob:1", "mia:1", "ann:0", "cat:0"));
}

// Where char is signed, a plain char comparison would put bytes such as B0 and D5 before the ASCII
// letters.
TEST(UserListOrder, NamesCompareAsUnsignedBytes) {
    // GBK lead bytes are above 0x80 and sort after ASCII; a prefix sorts first.
    List list;
    list.Add("\xD5\xC5", 1);  // 张
    list.Add("zz", 1);
    list.Add("\xB0\xA1", 1);  // 啊
    list.Add("z", 1);
    EXPECT_THAT(list.Names(), ElementsAre("z:1", "zz:1", "\xB0\xA1:1", "\xD5\xC5:1"));
}

TEST(UserListOrder, ALevelChangeMovesTheRowInsteadOfAddingOne) {
    List list;
    for (const char* n : {"a", "b", "c"}) list.Add(n, 1);
    list.Add("c", 4);
    EXPECT_THAT(list.Names(), ElementsAre("c:4", "a:1", "b:1"));
    list.Add("c", 0);
    EXPECT_THAT(list.Names(), ElementsAre("a:1", "b:1", "c:0"));
    // A known name at its old level keeps its place, so the answer is Update and not Move.
    EXPECT_EQ(PlaceUser(list.rows, "b", 1).kind, UserListPlace::Update);
}

TEST(UserListOrder, LevelColours) {
    EXPECT_EQ(UserLevelRgb(1), 0x000000u);
    EXPECT_EQ(UserLevelRgb(2), 0x0000FFu);
    EXPECT_EQ(UserLevelRgb(3), 0x007F00u);
    EXPECT_EQ(UserLevelRgb(4), 0x7F007Fu);
    EXPECT_EQ(UserLevelRgb(5), 0xFF0000u);
    // Levels 0 and 9, on either side of 1 to 5, share one colour.
    EXPECT_EQ(UserLevelRgb(0), 0x7F7F7Fu);
    EXPECT_EQ(UserLevelRgb(9), 0x7F7F7Fu);
}

}  // namespace
