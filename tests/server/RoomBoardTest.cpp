// The server's board follows the clients' move list: continuations dropped, navigation limits,
// marks shown or stored, and the requests it refuses.
#include <gtest/gtest.h>

#include "server/core/RoomBoard.h"

namespace {

// Drives a RoomBoard directly, without a server or connections. Each test starts from a board on
// which Played() has made some moves, then steps, marks or loads and compares the move text, the
// shown move and the marks. A move is a colour digit and two letters for the point; a mark is a
// three-digit move number, a point and a letter.
RoomBoard Played(std::initializer_list<const char*> moves) {
    RoomBoard b;
    for (const char* m : moves) EXPECT_TRUE(b.Play(m)) << m;
    return b;
}

TEST(RoomBoardTest, PlayingAfterSteppingBackDropsTheContinuationAndItsMarks) {
    RoomBoard b = Played({"0HH", "1II", "0JJ"});
    ASSERT_TRUE(b.Mark("003KKA"));
    b.GoBack();
    b.GoBack();
    EXPECT_TRUE(b.Play("1AA"));
    EXPECT_EQ(b.MoveText(), "0HH1AA");
    EXPECT_EQ(b.Current(), 2);
    // This is move 3 again, the number the mark was stored under, so a mark left over from the
    // dropped move would reappear here.
    ASSERT_TRUE(b.Play("0BB"));
    EXPECT_TRUE(b.Marks().empty());
}

TEST(RoomBoardTest, NavigationStopsAtTheFirstAndLastMove) {
    RoomBoard b = Played({"0HH", "1II", "0JJ", "1KK"});
    b.GoBack();
    EXPECT_EQ(b.Current(), 3);
    b.GoFirst();
    EXPECT_EQ(b.Current(), 1);
    b.GoBack();
    EXPECT_EQ(b.Current(), 1) << "never back to the empty board";
    // Jumps are held within 1 and the last move: 0 shows move 1 and 300 shows move 4.
    const struct { int jump, current; } jumps[] = {{0, 1}, {2, 2}, {3, 3}, {4, 4}, {300, 4}};
    for (const auto& j : jumps) {
        b.JumpTo(j.jump);
        EXPECT_EQ(b.Current(), j.current) << j.jump;
    }
    b.GoForward();
    EXPECT_EQ(b.Current(), 4);
    b.Clear();
    b.GoFirst();
    EXPECT_EQ(b.Current(), 0);
}

TEST(RoomBoardTest, RefusesWhatWouldBreakTheBoard) {
    RoomBoard b = Played({"0HH"});
    EXPECT_FALSE(b.Play("1HH")) << "occupied";
    for (const char* bad : {"2HH", "0PH", "0H", "0hh"}) EXPECT_FALSE(b.Play(bad)) << bad;
    EXPECT_FALSE(b.Load("0AA0AA")) << "a point twice";
    EXPECT_FALSE(b.Load("0AA1B")) << "cut short";
    EXPECT_EQ(b.MoveText(), "0HH");
    std::string full;
    // Fills all 15 by 15 points, each once: i = 16 gives "0BB". One colour throughout is accepted.
    for (int i = 0; i < 225; ++i)
        full += std::string("0") + char('A' + i % 15) + char('A' + i / 15);
    EXPECT_TRUE(b.Load(full));
    EXPECT_EQ(b.Total(), 225);
    EXPECT_FALSE(b.Load(full + "0AA"));
}

TEST(RoomBoardTest, MarksOfTheShownMoveReplaceOthersAreOnlyStored) {
    RoomBoard b = Played({"0HH", "1II"});
    ASSERT_TRUE(b.Mark("002AAA"));
    ASSERT_TRUE(b.Mark("002AAB"));
    EXPECT_EQ(b.Marks(), std::vector<std::string>{"002AAB"});
    ASSERT_TRUE(b.Mark("001AAC"));
    ASSERT_TRUE(b.Mark("001AAD"));  // not shown: the first letter stays
    EXPECT_EQ(b.Marks(), (std::vector<std::string>{"002AAB", "001AAC"}));
    ASSERT_TRUE(b.Mark("002HHA"));  // under a stone of the position
    ASSERT_TRUE(b.Mark("002AA "));
    ASSERT_TRUE(b.Mark("001AA "));
    EXPECT_TRUE(b.Marks().empty());
    EXPECT_FALSE(b.Mark("002AAa"));
    EXPECT_FALSE(b.Mark("226AAA"));
}

}  // namespace
