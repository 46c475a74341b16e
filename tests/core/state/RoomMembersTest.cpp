// The members of a room: the user-list order, one row per name, the row changes Add reports,
// and the same rows as a plain sorted list under a long run of arrivals and departures.
#include <gmock/gmock.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/state/RoomMembers.h"
#include "core/state/UserListOrder.h"

namespace {

using ::testing::ElementsAre;
using Change = RoomMembers::Change;

// Rows are read through At in list order, so comparing the result checks order, names and levels
// together.
std::vector<std::string> Names(const RoomMembers& m) {
    std::vector<std::string> n;
    for (std::size_t i = 0; i < m.Size(); ++i)
        n.push_back(m.At(i).name + ":" + std::to_string(m.At(i).level));
    return n;
}

TEST(RoomMembers, TenArrivalsInMixedOrderEndSortedWithOneRowPerName) {
    RoomMembers list;
    // Twelve arrivals, of which bob and tom come twice with the same level, so ten rows must
    // remain.
    const std::vector<std::pair<std::string, int>> arrivals = {
        {"mia", 1}, {"tom", 4}, {"ann", 0}, {"zed", 5}, {"bob", 1}, {"amy", 4},
        {"guo", 3}, {"kim", 2}, {"bob", 1}, {"al", 5},  {"cat", 0}, {"tom", 4}};
    for (const auto& [name, level] : arrivals) list.Add(name, level, "");
    EXPECT_THAT(Names(list), ElementsAre("al:5", "zed:5", "amy:4", "tom:4", "guo:3", "kim:2",
                                         "bob:1", "mia:1", "ann:0", "cat:0"));
}

TEST(RoomMembers, NamesCompareAsUnsignedBytes) {
    // GBK lead bytes are above 0x80 and sort after ASCII; a prefix sorts first.
    RoomMembers list;
    // Names are inserted out of order on purpose. If bytes were compared as signed chars, those
    // above 0x7F would be negative and these two names would land before "z".
    list.Add("\xD5\xC5", 1, "");  // 张
    list.Add("zz", 1, "");
    list.Add("\xB0\xA1", 1, "");  // 啊
    list.Add("z", 1, "");
    EXPECT_THAT(Names(list), ElementsAre("z:1", "zz:1", "\xB0\xA1:1", "\xD5\xC5:1"));
}

TEST(RoomMembers, ALevelChangeMovesTheRowInsteadOfAddingOne) {
    RoomMembers list;
    for (const char* n : {"a", "b", "c"}) list.Add(n, 1, "");
    // A Change holds the kind, the old row and the new row. The new row counts with the old one
    // already taken out: c leaves row 2 for row 0 here, and goes from 0 back to 2, the last row,
    // below.
    EXPECT_EQ(list.Add("c", 4, ""), (Change{Change::Move, 2, 0}));
    EXPECT_THAT(Names(list), ElementsAre("c:4", "a:1", "b:1"));
    EXPECT_EQ(list.Add("c", 0, ""), (Change{Change::Move, 0, 2}));
    EXPECT_THAT(Names(list), ElementsAre("a:1", "b:1", "c:0"));
    EXPECT_EQ(list.Plan("b", 1), (Change{Change::Update, 1, 1}));
    // An Insert has no old row, so that field is 0; "aa" belongs between a and b, at row 1.
    EXPECT_EQ(list.Plan("aa", 1), (Change{Change::Insert, 0, 1}));
}

TEST(RoomMembers, AnUpdateKeepsTheRowAndTakesTheNewOrigin) {
    RoomMembers list;
    list.Add("a", 1, "10.0.0.1");
    // With name and level unchanged the place cannot change, so both rows are equal and only the
    // origin is replaced.
    EXPECT_EQ(list.Add("a", 1, "10.0.0.2"), (Change{Change::Update, 0, 0}));
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Find("a")->origin, "10.0.0.2");
}

TEST(RoomMembers, RemoveGivesTheRowItHadAndNothingForAnUnlistedName) {
    RoomMembers list;
    for (const char* n : {"a", "b", "c"}) list.Add(n, 2, "");
    // The result is the row held before the removal, so a view can drop that same row. Rows below
    // move up: c was at 2 and is found at 1 afterwards.
    EXPECT_EQ(list.Remove("b"), 1u);
    EXPECT_EQ(list.Remove("b"), std::nullopt);
    EXPECT_EQ(list.Remove(""), std::nullopt);
    EXPECT_THAT(Names(list), ElementsAre("a:2", "c:2"));
    EXPECT_EQ(list.RowOf("c"), 1u);
    EXPECT_EQ(list.Find("b"), nullptr);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.RowOf("a"), std::nullopt);
}

// Many arrivals, level changes and departures over a small pool of names, checked after each
// step against a sorted vector: rows, row numbers and the reported changes.
TEST(RoomMembers, MatchesASortedListThroughThousandsOfChanges) {
    // The fixed seed gives the same sequence on each run, so a step number printed by a failure
    // can be reached again.
    std::mt19937 random(7);
    RoomMembers list;
    // The reference is kept in the simplest way, a vector sorted anew after each arrival, so that
    // its order depends on ListedBefore alone.
    std::vector<RoomMember> reference;
    auto sortReference = [&] {
        std::sort(reference.begin(), reference.end(), [](const RoomMember& a, const RoomMember& b) {
            return ListedBefore(a.level, a.name, b.level, b.name);
        });
    };
    auto rowIn = [&](const std::string& name) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < reference.size(); ++i)
            if (reference[i].name == name) return i;
        return std::nullopt;
    };
    for (int step = 0; step < 4000; ++step) {
        // With 300 names over 4000 steps, names come back often, which is what brings about
        // updates, moves and removals of listed names. About one step in three removes.
        const std::string name = "u" + std::to_string(random() % 300);
        if (random() % 3 == 0) {
            const auto expected = rowIn(name);
            ASSERT_EQ(list.Remove(name), expected) << step;
            if (expected) reference.erase(reference.begin() + static_cast<long>(*expected));
        } else {
            const int level = static_cast<int>(random() % 6);
            const auto before = rowIn(name);
            // The old entry goes before the new one is added; otherwise the reference would hold
            // the name twice. This also makes "after" a row number in a list without the old row,
            // the same way Add counts it.
            if (before) reference.erase(reference.begin() + static_cast<long>(*before));
            reference.push_back({name, level, ""});
            sortReference();
            const std::size_t after = *rowIn(name);
            const Change change = list.Add(name, level, "");
            // A new name must be an Insert. For a listed name whose row number stays the same,
            // either an Update or a Move with equal rows passes; if the row number differs, only
            // the Move from the old to the new row does.
            if (!before) {
                ASSERT_EQ(change, (Change{Change::Insert, 0, after})) << step;
            } else if (*before == after && change.kind == Change::Update) {
                ASSERT_EQ(change.from, after) << step;
            } else {
                ASSERT_EQ(change, (Change{Change::Move, *before, after})) << step;
            }
        }
        ASSERT_EQ(list.Size(), reference.size()) << step;
        // Both directions are checked for each row, from row to name and from name to row, so an
        // error in one lookup shows at the step that caused it.
        for (std::size_t i = 0; i < reference.size(); ++i) {
            ASSERT_EQ(list.At(i).name, reference[i].name) << step << " row " << i;
            ASSERT_EQ(list.RowOf(reference[i].name), i) << step;
        }
    }
}

}  // namespace
