// Plays thousands of generated games on the fast referee and on the step-by-step reference at
// once and requires the same result from every Place and the same forbidden list, in order.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/board/RenjuJudge.h"
#include "support/core/RenjuGames.h"
#include "support/core/RenjuOracle.h"

namespace {

// Feeds the same moves to two Renju referees and asks them the same questions, so that a
// difference shows up near the move where it arises. PlayGame draws moves from a seeded generator,
// places each on both boards and compares the result and the forbidden list; at some moves it
// hands both to ComparePointTests, which goes over the empty points. The first test runs PlayGame
// over several game shapes and reads the shared Totals to see that enough positions came up. Two
// further tests set up line patterns cell by cell and check a copied referee.
std::string ListText(std::span<const RenjuPoint> points) {
    std::ostringstream out;
    for (const RenjuPoint& p : points) out << '(' << p.x << ',' << p.y << ')';
    return out.str();
}

// Also asks every single test of both referees about every empty point.
void ComparePointTests(RenjuJudge& fast, RenjuOracle& oracle, const std::string& where) {
    for (int x = 0; x < 15; ++x) {
        for (int y = 0; y < 15; ++y) {
            // The oracle's board decides which points are asked; the diagrams compared at the end
            // show whether the other board agrees.
            if (oracle.Cell(x, y) != '.') continue;
            SCOPED_TRACE(where + " at (" + std::to_string(x) + "," + std::to_string(y) + ")");
            ASSERT_EQ(fast.IsFive(x, y, 0), oracle.IsFive(x, y, 0));
            ASSERT_EQ(fast.IsFive(x, y, 1), oracle.IsFive(x, y, 1));
            ASSERT_EQ(fast.IsOverline(x, y), oracle.IsOverline(x, y));
            ASSERT_EQ(fast.IsDoubleFour(x, y), oracle.IsDoubleFour(x, y));
            ASSERT_EQ(fast.IsDoubleThree(x, y), oracle.IsDoubleThree(x, y));
            for (int d = 1; d <= 4; ++d) {
                ASSERT_EQ(fast.IsFiveInLine(x, y, 0, d), oracle.IsFiveInLine(x, y, 0, d)) << d;
                ASSERT_EQ(fast.IsFiveInLine(x, y, 1, d), oracle.IsFiveInLine(x, y, 1, d)) << d;
                ASSERT_EQ(fast.IsFour(x, y, d), oracle.IsFour(x, y, d)) << d;
                ASSERT_EQ(fast.StraightFourKind(x, y, d), oracle.StraightFourKind(x, y, d)) << d;
                ASSERT_EQ(fast.IsThree(x, y, d), oracle.IsThree(x, y, d)) << d;
            }
        }
    }
    // Compared after all points, so a trial stone that one referee puts down and does not take
    // back is noticed here.
    ASSERT_EQ(RenjuDiagram(fast), RenjuDiagram(oracle)) << where << ": a test left a stone";
}

// Added up over all games, as PlayGame gets it by reference, and judged once at the end of the
// test.
struct Totals {
    int positions = 0;
    int forbiddenPositions = 0;
    // Play goes on after a result other than Continue, so one game can add several.
    int decided = 0;
};

void PlayGame(GameSpec shape, int seed, bool checkPoints, Totals& totals) {
    RenjuJudge fast;
    RenjuOracle oracle;
    RenjuGameGenerator game(static_cast<unsigned>(seed), shape);
    std::vector<RenjuPoint> stones;
    // A take-back uses up a turn too, so move is not the number of stones on the board.
    for (int move = 0; move < shape.moves; ++move) {
        int x, y;
        char ch;
        RenjuPoint p;
        const int roll = game.Percent();
        // back() needs a stone, so on an empty list even a low roll places one.
        if (roll < 6 && !stones.empty()) {
            // Taking the last stone back, as the board's step back does.
            x = stones.back().x;
            y = stones.back().y;
            stones.pop_back();
            ch = '.';
        } else {
            // The point is chosen from the fast referee's board; when none is offered the game
            // ends early without a failure.
            if (!game.NextPoint(fast, p)) break;
            x = p.x;
            y = p.y;
            ch = game.NextColour(move);
            stones.push_back({x, y});
        }
        const std::string where = "seed " + std::to_string(seed) + " move " + std::to_string(move) +
                                  " " + ch + "(" + std::to_string(x) + "," + std::to_string(y) +
                                  ")\n";
        // Both referees move before anything is compared, so the diagram in a failure shows the
        // position after this move.
        const JudgeResult expected = oracle.Place(x, y, ch);
        const JudgeResult actual = fast.Place(x, y, ch);
        // The casts let gtest print the two results as numbers.
        ASSERT_EQ(static_cast<int>(actual), static_cast<int>(expected))
            << where << RenjuDiagram(oracle);
        ASSERT_EQ(ListText(fast.Forbidden()), ListText(oracle.Forbidden()))
            << where << RenjuDiagram(oracle);
        ++totals.positions;
        if (oracle.m_forbiddenCount > 0) ++totals.forbiddenPositions;
        if (expected != JudgeResult::Continue) ++totals.decided;
        // True at moves 3, 10, 17 and so on, so a game of 30 turns is searched at 3, 10, 17 and
        // 24.
        if (checkPoints && move % 7 == 3) {
            ComparePointTests(fast, oracle, where + RenjuDiagram(oracle));
            // An ASSERT returns only from the function it stands in, so a failure in
            // ComparePointTests has to be looked for here or the game would go on.
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(RenjuJudgeDifferentialTest, GeneratedGamesMatchTheReference) {
    const GameSpec shapes[] = {
        {GameStyle::Random, 225, 50}, {GameStyle::Random, 120, 70}, {GameStyle::Cluster, 45, 50},
        {GameStyle::Cluster, 40, 75}, {GameStyle::Edge, 40, 70},    {GameStyle::Corner, 30, 70},
        {GameStyle::Follow, 120, 50}, {GameStyle::Follow, 80, 65},
    };
    Totals totals;
    int seed = 0;
    for (int round = 0; round < 12; ++round) {
        for (const GameSpec& shape : shapes) {
            // Twelve rounds of eight shapes give seeds 1 to 96; the point tests run in the first
            // two rounds, seeds 1 to 16.
            PlayGame(shape, ++seed, round < 2, totals);
            if (HasFatalFailure()) return;
        }
    }
    // The generators must reach the cases that matter, or the comparison proves little.
    EXPECT_GT(totals.positions, 3000);
    // With 5000 positions, more than 1000 must have a forbidden point.
    EXPECT_GT(totals.forbiddenPositions, totals.positions / 5);
    EXPECT_GT(totals.decided, 20);
    RecordProperty("positions", totals.positions);
}

// Every pattern of the ten cells around a point on one line, with the cells beyond them varied
// too, since no answer may depend on them.
TEST(RenjuJudgeDifferentialTest, EveryLinePatternMatchesTheReference) {
    // Centre 6 puts the ten varied cells at x 1 to 5 and 7 to 11 and the random ones at 0, 12 and
    // 13; x 14 stays empty.
    constexpr int kRow = 7, kCentre = 6;
    const char kCells[3] = {'.', 'X', 'O'};
    std::mt19937 rng(5);
    // 59049 is 3 to the power 10, one number for each filling of ten cells with three values.
    for (int pattern = 0; pattern < 59049; ++pattern) {
        RenjuJudge fast;
        RenjuOracle oracle;
        // Read in base 3, lowest digit first: pattern 5 puts O at x 1 (5 % 3 = 2), X at x 2 (1 % 3
        // = 1) and leaves the other cells empty.
        int rest = pattern;
        for (int x = kCentre - 5; x <= kCentre + 5; ++x) {
            // Skipped before the division, so the centre uses up no digit and stays empty for the
            // questions below.
            if (x == kCentre) continue;
            fast.SetCell(x, kRow, kCells[rest % 3]);
            oracle.SetCell(x, kRow, kCells[rest % 3]);
            rest /= 3;
        }
        for (int x : {kCentre - 6, kCentre + 6, kCentre + 7}) {
            const char c = kCells[rng() % 3];
            fast.SetCell(x, kRow, c);
            oracle.SetCell(x, kRow, c);
        }
        const int x = kCentre, y = kRow;
        // Cuts out the one row in use: 15 cells and a line break make 16 characters, so row 7
        // starts at 112.
        SCOPED_TRACE(RenjuDiagram(oracle).substr(kRow * 16, 15));
        ASSERT_EQ(fast.IsFive(x, y, 0), oracle.IsFive(x, y, 0));
        ASSERT_EQ(fast.IsFive(x, y, 1), oracle.IsFive(x, y, 1));
        ASSERT_EQ(fast.IsOverline(x, y), oracle.IsOverline(x, y));
        ASSERT_EQ(fast.IsFour(x, y, 1), oracle.IsFour(x, y, 1));
        ASSERT_EQ(fast.StraightFourKind(x, y, 1), oracle.StraightFourKind(x, y, 1));
        ASSERT_EQ(fast.IsDoubleFour(x, y), oracle.IsDoubleFour(x, y));
        ASSERT_EQ(fast.IsThree(x, y, 1), oracle.IsThree(x, y, 1));
    }
}

// A referee copied mid-game judges on from the same position as the original.
TEST(RenjuJudgeDifferentialTest, CopiesJudgeIndependently) {
    RenjuJudge fast;
    RenjuOracle oracle;
    RenjuGameGenerator game(99, {GameStyle::Follow, 60, 60});
    RenjuPoint p;
    for (int move = 0; move < 40; ++move) {
        ASSERT_TRUE(game.NextPoint(fast, p));
        const char ch = game.NextColour(move);
        oracle.Place(p.x, p.y, ch);
        fast.Place(p.x, p.y, ch);
    }
    // The original is wiped right after the copy is made; if the two shared state, the copy's next
    // answer could differ from the oracle's.
    RenjuJudge copy = fast;
    fast.Reset();
    // Asked with the copy, since the original is now empty and could offer a point already taken
    // on the oracle's board.
    ASSERT_TRUE(game.NextPoint(copy, p));
    EXPECT_EQ(static_cast<int>(copy.Place(p.x, p.y, 'X')),
              static_cast<int>(oracle.Place(p.x, p.y, 'X')));
    EXPECT_EQ(ListText(copy.Forbidden()), ListText(oracle.Forbidden()));
    EXPECT_EQ(fast.m_forbiddenCount, 0);
}

}  // namespace
