// Plays thousands of generated games on the fast referee and on the step-by-step reference at
// once and requires the same result from every Place and the same forbidden list, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <vector>

#include "board/RenjuJudge.h"
#include "support/core/RenjuOracle.h"

namespace {

// Generates pseudo-random games and feeds each stone or take-back to a RenjuJudge and a
// RenjuOracle, requiring equal results after each one. Game picks points and colours from a seeded
// generator and finds empty cells on the oracle's board, so the oracle must have received a move
// before the next point is asked for. PlayGame drives one game and adds to Totals, which the main
// test checks at the end to see that enough interesting positions came up. A second test copies a
// referee mid-game. Forbidden lists are compared as text, so their order counts and a mismatch
// prints coordinates.
std::string ListText(std::span<const RenjuPoint> points) {
    std::ostringstream out;
    for (const RenjuPoint& p : points) out << '(' << p.x << ',' << p.y << ')';
    return out.str();
}

// Where the next stone goes: each style stresses other shapes.
enum class Style { Random, Cluster, Edge, Corner, Follow };

struct GameSpec {
    Style style;
    // Upper limit on turns, take-backs included; the game ends sooner when NextPoint finds
    // nothing.
    int moves;
    int blackPercent;  // share of black stones; above 50 gives more forbidden points
};

class Game {
public:
    // Keeps the caller's generator by reference, so colours, points and PlayGame's rolls draw from
    // one sequence; the generator must outlive the Game. Centre and side are drawn for every
    // style, used or not.
    Game(std::mt19937& rng, GameSpec spec) : m_rng(rng), m_spec(spec) {
        std::uniform_int_distribution<int> coord(0, 14), side(0, 3);
        m_cx = coord(m_rng);
        m_cy = coord(m_rng);
        m_side = side(m_rng);
    }

    // Picks an empty point, or returns false when the style finds none quickly.
    bool NextPoint(const RenjuOracle& board, int& x, int& y) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            Propose(x, y);
            // Cluster and Follow can propose points off the board, so the range test has to come
            // before Cell.
            if (x >= 0 && x < 15 && y >= 0 && y < 15 && board.Cell(x, y) == '.') {
                m_played.push_back({x, y});
                return true;
            }
        }
        // On a crowded board the proposals keep hitting stones, so this scan takes each empty cell
        // it meets with a 3% chance. It can therefore pass over the remaining empty cells and
        // fail; x and y are then out of range and must not be used.
        for (x = 0; x < 15; ++x)
            for (y = 0; y < 15; ++y)
                if (board.Cell(x, y) == '.' && Percent() < 3) {
                    m_played.push_back({x, y});
                    return true;
                }
        return false;
    }

    char NextColour(int moveIndex) {
        // Alternation survives PlayGame's take-backs. Each one lowers the stone count by one while
        // the index rises by one, so their parities stay in step: X at 0, O at 1, a take-back at
        // 2, and index 3 gives O again.
        if (m_spec.blackPercent == 50) return moveIndex % 2 == 0 ? 'X' : 'O';
        return Percent() < m_spec.blackPercent ? 'X' : 'O';
    }

    int Percent() { return std::uniform_int_distribution<int>(0, 99)(m_rng); }

private:
    void Propose(int& x, int& y) {
        std::uniform_int_distribution<int> coord(0, 14), near(-2, 2), wide(-3, 3), band(0, 2);
        switch (m_spec.style) {
            case Style::Random:
                x = coord(m_rng);
                y = coord(m_rng);
                return;
            case Style::Cluster:
                x = m_cx + wide(m_rng);
                y = m_cy + wide(m_rng);
                return;
            case Style::Edge: {
                // Sides 0 and 1 hold x within three columns of an edge and let y run along it;
                // sides 2 and 3 swap the roles. Side 1 with in = 2 gives x = 12.
                const int along = coord(m_rng), in = band(m_rng);
                x = m_side == 0 ? in : m_side == 1 ? 14 - in : along;
                y = m_side == 2 ? in : m_side == 3 ? 14 - in : along;
                return;
            }
            case Style::Corner: {
                const int a = std::uniform_int_distribution<int>(0, 5)(m_rng);
                const int b = std::uniform_int_distribution<int>(0, 5)(m_rng);
                // The two low bits of m_side mirror x and y separately, which reaches all four
                // corners. Each corner area is 6 by 6 points: a = 5 mirrored gives x = 9.
                x = (m_side & 1) ? 14 - a : a;
                y = (m_side & 2) ? 14 - b : b;
                return;
            }
            case Style::Follow:
                if (m_played.empty()) {
                    x = m_cx;
                    y = m_cy;
                } else {
                    // Starts from one of the last four points picked. With ten played, the draw 0
                    // to 3 plus 6 gives indexes 6 to 9; with two played, it is 0 or 1. The empty
                    // case is handled above because size minus 1 would wrap round.
                    const RenjuPoint& from = m_played[std::uniform_int_distribution<std::size_t>(
                        0, std::min<std::size_t>(m_played.size(), 4) - 1)(m_rng) +
                                                      (m_played.size() > 4 ? m_played.size() - 4
                                                                           : 0)];
                    x = from.x + near(m_rng);
                    y = from.y + near(m_rng);
                }
                return;
        }
    }

    std::mt19937& m_rng;
    GameSpec m_spec;
    int m_cx, m_cy, m_side;
    // Points in the order picked. PlayGame's take-backs do not shorten it, so Follow may build
    // next to a point that is empty again.
    std::vector<RenjuPoint> m_played;
};

// Also asks every single test of both referees about every empty point.
void ComparePointTests(RenjuJudge& fast, RenjuOracle& oracle, const std::string& where) {
    for (int x = 0; x < 15; ++x) {
        for (int y = 0; y < 15; ++y) {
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
    // Compared after the point tests have run, so a trial stone left behind by one referee shows
    // up as a difference between the boards.
    ASSERT_EQ(RenjuDiagram(fast), RenjuDiagram(oracle)) << where << ": a test left a stone";
}

// Counts that show how much the generated games covered. Take-backs count as positions too.
struct Totals {
    int positions = 0;
    int forbiddenPositions = 0;
    int decided = 0;
};

// A failed ASSERT leaves just this function, so the caller has to check HasFatalFailure before
// going on. The seed is used for messages; the generator arrives already seeded.
void PlayGame(std::mt19937& rng, GameSpec spec, int seed, bool checkPoints, Totals& totals) {
    RenjuJudge fast;
    RenjuOracle oracle;
    Game game(rng, spec);
    std::vector<RenjuPoint> stones;
    for (int move = 0; move < spec.moves; ++move) {
        int x, y;
        char ch;
        const int roll = game.Percent();
        // About 6% of turns take a stone back. With no stones down the same roll places one
        // instead.
        if (roll < 6 && !stones.empty()) {
            // Taking the last stone back, as the board's step back does.
            x = stones.back().x;
            y = stones.back().y;
            stones.pop_back();
            ch = '.';
        } else {
            if (!game.NextPoint(oracle, x, y)) break;
            ch = game.NextColour(move);
            stones.push_back({x, y});
        }
        const std::string where = "seed " + std::to_string(seed) + " move " +
                                  std::to_string(move) + " " + ch + "(" + std::to_string(x) +
                                  "," + std::to_string(y) + ")\n";
        const JudgeResult expected = oracle.Place(x, y, ch);
        const JudgeResult actual = fast.Place(x, y, ch);
        ASSERT_EQ(static_cast<int>(actual), static_cast<int>(expected))
            << where << RenjuDiagram(oracle);
        ASSERT_EQ(ListText(fast.Forbidden()), ListText(oracle.Forbidden()))
            << where << RenjuDiagram(oracle);
        ++totals.positions;
        if (oracle.m_forbiddenCount > 0) ++totals.forbiddenPositions;
        // Play goes on after a decided result, so one game can add to this more than once.
        if (expected != JudgeResult::Continue) ++totals.decided;
        // Moves 3, 10, 17 and so on get the point-by-point comparison.
        if (checkPoints && move % 7 == 3) {
            ComparePointTests(fast, oracle, where + RenjuDiagram(oracle));
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(RenjuJudgeDifferentialTest, GeneratedGamesMatchTheReference) {
    const GameSpec specs[] = {
        {Style::Random, 225, 50},  {Style::Random, 120, 70}, {Style::Cluster, 45, 50},
        {Style::Cluster, 40, 75},  {Style::Edge, 40, 70},    {Style::Corner, 30, 70},
        {Style::Follow, 120, 50},  {Style::Follow, 80, 65},
    };
    Totals totals;
    int seed = 0;
    // Twelve rounds of eight specs give 96 games with seeds 1 to 96. The first two rounds, seeds 1
    // to 16, also compare the point tests.
    for (int round = 0; round < 12; ++round) {
        for (const GameSpec& spec : specs) {
            std::mt19937 rng(static_cast<unsigned>(++seed));
            PlayGame(rng, spec, seed, round < 2, totals);
            if (HasFatalFailure()) return;
        }
    }
    // The generators must reach the cases that matter, or the comparison proves little.
    EXPECT_GT(totals.positions, 3000);
    // At least a fifth of the positions must have forbidden points, which is why several specs
    // place more black stones than white.
    EXPECT_GT(totals.forbiddenPositions, totals.positions / 5);
    EXPECT_GT(totals.decided, 20);
    RecordProperty("positions", totals.positions);
}

// A referee copied mid-game judges on from the same position as the original.
TEST(RenjuJudgeDifferentialTest, CopiesJudgeIndependently) {
    std::mt19937 rng(99);
    RenjuJudge fast;
    RenjuOracle oracle;
    Game game(rng, {Style::Follow, 60, 60});
    for (int move = 0; move < 40; ++move) {
        int x, y;
        ASSERT_TRUE(game.NextPoint(oracle, x, y));
        const char ch = game.NextColour(move);
        oracle.Place(x, y, ch);
        fast.Place(x, y, ch);
    }
    RenjuJudge copy = fast;
    // Resetting the original after the copy exposes shared state: the copy must still match the
    // oracle, and its next stone must leave the original's forbidden count at 0.
    fast.Reset();
    int x, y;
    ASSERT_TRUE(game.NextPoint(oracle, x, y));
    EXPECT_EQ(static_cast<int>(copy.Place(x, y, 'X')), static_cast<int>(oracle.Place(x, y, 'X')));
    EXPECT_EQ(ListText(copy.Forbidden()), ListText(oracle.Forbidden()));
    EXPECT_EQ(fast.m_forbiddenCount, 0);
}

}  // namespace
