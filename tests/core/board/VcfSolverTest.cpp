// The VCF solver on drawn positions, against a plain reference search on the step-by-step
// referee, and on the benchmark's generated positions. Every line the solver returns is played
// through the referee by CheckVcfLine.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/board/VcfSolver.h"
#include "support/core/BoardDiagram.h"
#include "support/core/RenjuGames.h"
#include "support/core/RenjuOracle.h"
#include "support/core/VcfLines.h"

namespace {

// Checks SolveVcf on boards drawn by hand, on the benchmark's positions and on mid-game boards.
// Drawn and mid-game boards also go to ReferenceVcf, a recursive search over the cells that must
// agree on the number of fours; its cost grows fast with depth, so it is asked for three or four
// at most. A found line is then replayed by CheckVcfLine, where an empty string means no
// objection. Colour 0 is black (X) and 1 is white (O).
RenjuJudge BoardOf(const char* diagram) {
    RenjuJudge judge;
    BoardDiagram(diagram).SetUp(judge);
    return judge;
}

// Writes a move as column letter and row number, with rows counted from the bottom: x 7, y 7
// becomes " H8", and y 0 is row 15.
std::string LineText(const std::vector<VcfMove>& moves) {
    std::string text;
    for (const VcfMove& m : moves)
        text += " " + std::string(1, static_cast<char>('A' + m.point.x)) +
                std::to_string(15 - m.point.y);
    return text;
}

// The rules written out once more on the reference referee and searched with nothing but the
// depth bound: every empty point is tried as a four, every five point found by counting runs.
class ReferenceVcf {
public:
    // Copies the cells to a board of its own, because Wins puts stones down and takes them up
    // while it searches.
    ReferenceVcf(const RenjuJudge& position, int attacker) : m_attacker(attacker) {
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y) m_board.SetCell(x, y, position.Cell(x, y));
    }

    // The fewest fours before the five, or -1 when there is no line within maxFours.
    int Shortest(int maxFours) {
        // The bounds rise from 0, so the first that succeeds is the shortest line; 0 means the
        // five can be played at once.
        for (int fours = 0; fours <= maxFours; ++fours)
            if (Wins(fours)) return fours;
        return -1;
    }

private:
    char Stone(int colour) const { return colour == 0 ? 'X' : 'O'; }
    bool Empty(int x, int y) const {
        return x >= 0 && x < 15 && y >= 0 && y < 15 && m_board.Cell(x, y) == '.';
    }
    // Tells whether black may not play here. A move that completes a five is allowed even if it
    // also makes an overline, a double four or a double three.
    bool Forbidden(int x, int y) {
        return Empty(x, y) && !m_board.IsFive(x, y, 0) &&
               (m_board.IsOverline(x, y) || m_board.IsDoubleFour(x, y) ||
                m_board.IsDoubleThree(x, y));
    }
    std::vector<RenjuPoint> Fives(int colour) {
        std::vector<RenjuPoint> points;
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y)
                if (m_board.IsFive(x, y, colour)) points.push_back({x, y});
        return points;
    }
    // Five points made by a stone just put on (x, y): they lie within four cells on its lines.
    std::vector<RenjuPoint> FivesNear(int x, int y, int colour) {
        // Looking only near the stone is enough because Wins has already returned if the attacker
        // had a five point before this stone went down.
        std::vector<RenjuPoint> points;
        constexpr int kDx[4] = {1, 0, 1, 1}, kDy[4] = {0, 1, 1, -1};
        for (int d = 0; d < 4; ++d)
            for (int k = -4; k <= 4; ++k) {
                const int px = x + k * kDx[d], py = y + k * kDy[d];
                if (k == 0 || !Empty(px, py) || !m_board.IsFive(px, py, colour)) continue;
                bool known = false;
                for (const RenjuPoint& p : points) known = known || p == RenjuPoint{px, py};
                if (!known) points.push_back({px, py});
            }
        return points;
    }

    // Answers whether the attacker, on move, can force a five after at most `fours` fours. Each
    // level plays one four and its forced reply, then asks again with one four fewer; the board is
    // back as it was when the call returns.
    bool Wins(int fours) {
        // Comes before the look at the defender's threats: being on move, the attacker completes
        // his five first.
        if (!Fives(m_attacker).empty()) return true;
        if (fours == 0) return false;
        const int defender = 1 - m_attacker;
        const std::vector<RenjuPoint> threats = Fives(defender);
        // One stone can't block two five points, and the attacker has no five of his own here.
        if (threats.size() > 1) return false;
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y) {
                if (!Empty(x, y)) continue;
                // With one threat pending the attacker has to block it, and the line goes on only
                // if that block makes a four as well.
                if (!threats.empty() && !(threats[0] == RenjuPoint{x, y})) continue;
                if (m_attacker == 0 && Forbidden(x, y)) continue;
                m_board.SetCell(x, y, Stone(m_attacker));
                const std::vector<RenjuPoint> fives = FivesNear(x, y, m_attacker);
                bool won = false;
                // Two five points beat a single blocking stone. One is enough when black would
                // have to block on a forbidden point: in the drawn overline case white's four can
                // be stopped only in the gap of XXX.XX, and filling that makes six in a row.
                if (fives.size() >= 2 ||
                    (fives.size() == 1 && defender == 0 && Forbidden(fives[0].x, fives[0].y))) {
                    won = true;
                } else if (fives.size() == 1) {
                    // The reply is forced, so no other is tried. If it gives the defender a four,
                    // the next call finds it among the threats.
                    m_board.SetCell(fives[0].x, fives[0].y, Stone(defender));
                    won = Wins(fours - 1);
                    m_board.SetCell(fives[0].x, fives[0].y, '.');
                }
                // Taken back before the result is looked at, so a winning branch leaves the board
                // unchanged too.
                m_board.SetCell(x, y, '.');
                if (won) return true;
            }
        return false;
    }

    RenjuOracle m_board;
    const int m_attacker;
};

struct DrawnCase {
    const char* name;
    const char* diagram;
    int attacker;
    int fours;  // of the shortest line; -1 for none
};

// The asterisk marks the point a case turns on. The second and third cases are one shape with the
// colours swapped: the double four is forbidden to black but wins for white. In the first, a stone
// at either end of XXX leaves two five points, so fours is 1; the closing five isn't counted.
const DrawnCase kDrawnCases[] = {
    {"an open three becomes a straight four", R"(
        ...............
        ...............
        ...............
        ...............
        ...............
        ...............
        ...............
        .....XXX.......
        ......O........
        .....O.........)",
     0, 1},
    {"black's only double four is forbidden", R"(
        ...............
        ...............
        ...............
        .......O.......
        .......X.......
        .......X.......
        .......X.......
        ...OXXX*.O.....
        ...............
        .......O.......)",
     0, -1},
    {"white's double four wins", R"(
        ...............
        ...............
        ...............
        .......X.......
        .......O.......
        .......O.......
        .......O.......
        ...XOOO*.X.....
        ...............
        .......X.......)",
     1, 1},
    {"white wins on black's overline point", R"(
        ...............
        ...............
        .......X.......
        .......O.......
        .......O.......
        .......O.......
        .......*.......
        ....XXX.XX.....
        ...............)",
     1, 1},
    {"a block that makes a four refutes black's only four", R"(
        ...............
        ...............
        ...............
        ........X......
        ........O......
        ........O......
        ........O......
        ...OXXX*.......
        .......X.......
        .......X.......)",
     0, -1},
    {"the answer to the defender's four is black's next four", R"(
        ...............
        ...............
        ...............
        ........X......
        ........O......
        ........O......
        ........O......
        ...OXXX*.......
        .......X.XXO...
        .......X.......)",
     0, 3},
    {"a long black line of ten fours", R"(
        O..XX...O......
        XXXO..O........
        X.O..X.O.......
        XXX............
        XXOO..O........
        OO.XX....X.....
        XXO.O..O.....X.
        OOXX...OXO.....
        XOOXOXO....OO..
        .O.O....X.O.O..
        X.XX......X...O
        ...XOXX..OX..X.
        .X.O.O...X.O...
        ...OXOX....OO..
        ..XOXOOX.O...X.)",
     0, 10},
    {"a long white line of nine fours", R"(
        O.XX.O.O.......
        XXOX..O........
        .XOOO..........
        .O.............
        X.OX...........
        X..............
        ..X..O..O......
        ..XXOOXX.X.....
        ..OX.XX.O......
        ...O.O.........
        .OXOX.O.O..X...
        ..X.O.X.X......
        ...OXX..X......
        ......O........
        ...O...........)",
     1, 9},
    {"no line holds three stones: no fours at all", R"(
        ...............
        ...............
        ...............
        ...............
        ...............
        ......X.O......
        .....O.X.......
        ......XO.......
        .......O.......)",
     0, -1},
};

void PrintTo(const DrawnCase& c, std::ostream* os) { *os << c.name; }

class DrawnPositions : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnPositions, ShortestLineIsAForcedWin) {
    const DrawnCase& c = GetParam();
    const RenjuJudge board = BoardOf(c.diagram);
    const VcfResult result = SolveVcf(board, c.attacker);
    const std::string where = RenjuDiagram(board) + "line:" + LineText(result.moves);
    if (c.fours < 0) {
        EXPECT_EQ(result.outcome, VcfOutcome::None) << where;
        EXPECT_TRUE(result.moves.empty()) << where;
    } else {
        // Ends the test on a wrong outcome, since the length and moves checked next mean something
        // only for a found line.
        ASSERT_EQ(result.outcome, VcfOutcome::Found) << where;
        EXPECT_EQ(result.fours, c.fours) << where;
        EXPECT_EQ(CheckVcfLine(board, c.attacker, result.moves), "") << where;
    }
    // The reference searches four fours deep: longer lines it must not find either.
    EXPECT_EQ(ReferenceVcf(board, c.attacker).Shortest(4), c.fours <= 4 ? c.fours : -1) << where;
}

INSTANTIATE_TEST_SUITE_P(Vcf, DrawnPositions, ::testing::ValuesIn(kDrawnCases),
                         [](const auto& info) {
                             // GoogleTest wants letters, digits and underscores in these names, so
                             // "black's only" becomes "black_s_only". Two case names that end up
                             // equal would clash.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Generates the positions on first use and keeps them, so the tests that call it share one set.
const std::vector<VcfPosition>& BenchSet() {
    static const std::vector<VcfPosition> positions = BenchVcfPositions();
    return positions;
}

// Attacking moves are the fours plus the closing five: minMoves 5 asks for at least 4 fours, and
// the limit of 15 allows at most 14. A position without a line ends the loop, as ASSERT returns
// from this function.
void ExpectForcedWins(const std::vector<VcfPosition>& positions, int minMoves) {
    for (const VcfPosition& p : positions) {
        const std::string where = RenjuDiagram(p.board) + "line:" + LineText(p.solved.moves);
        ASSERT_EQ(p.solved.outcome, VcfOutcome::Found) << where;
        EXPECT_GE(p.solved.fours + 1, minMoves) << where;
        EXPECT_LE(p.solved.fours + 1, 15) << where;
        EXPECT_EQ(CheckVcfLine(p.board, p.attacker, p.solved.moves), "") << where;
    }
}

// The positions the benchmark times: each line is a forced win of the promised length.
TEST(VcfBenchPositions, LinesOfFiveToFifteenAttackingMovesAreForcedWins) {
    ExpectForcedWins(BenchSet(), 5);
}

TEST(VcfBenchPositions, LinesOfEightToFifteenAttackingMovesAreForcedWins) {
    ExpectForcedWins(BenchLongVcfPositions(), 8);
}

// Random positions, many with short lines, many without: the solver and the reference agree
// on whether a line of up to three fours exists and on its length.
TEST(VcfSolver, AgreesWithTheReferenceOnShortLines) {
    int found = 0, none = 0;
    for (const RenjuJudge& board : MidGamePositions(40, 8, 50, 99)) {
        for (int attacker = 0; attacker < 2; ++attacker) {
            VcfLimits limits;
            // Must equal the bound given to the reference below; with a larger one the solver
            // could find a line of four fours where the reference says -1.
            limits.maxFours = 3;
            const VcfResult result = SolveVcf(board, attacker, limits);
            const int expected = ReferenceVcf(board, attacker).Shortest(3);
            const std::string where = RenjuDiagram(board) + "attacker " + std::to_string(attacker) +
                                      " line:" + LineText(result.moves);
            if (expected < 0) {
                ++none;
                EXPECT_EQ(result.outcome, VcfOutcome::None) << where;
            } else {
                ++found;
                ASSERT_EQ(result.outcome, VcfOutcome::Found) << where;
                EXPECT_EQ(result.fours, expected) << where;
                EXPECT_EQ(CheckVcfLine(board, attacker, result.moves), "") << where;
            }
        }
    }
    // The comparison means little unless both answers occur.
    EXPECT_GT(found, 10);
    EXPECT_GT(none, 10);
}

// Takes the solved length as the shortest, so one four less must leave nothing. For a line of 4
// fours, a bound of 3 gives None and 4 gives Found.
TEST(VcfSolver, BoundOfFoursCutsLongerLines) {
    const VcfPosition& p = BenchSet().front();
    VcfLimits limits;
    limits.maxFours = p.solved.fours - 1;
    EXPECT_EQ(SolveVcf(p.board, p.attacker, limits).outcome, VcfOutcome::None);
    limits.maxFours = p.solved.fours;
    const VcfResult result = SolveVcf(p.board, p.attacker, limits);
    EXPECT_EQ(result.outcome, VcfOutcome::Found);
    // Asks for the same moves, not just the same length: the tighter bound must not change which
    // line is chosen.
    EXPECT_EQ(result.moves, p.solved.moves);
}

// The flag is up before the search starts. Stopped is kept apart from None, which would claim that
// no line exists.
TEST(VcfSolver, StopFlagEndsTheSearchWithoutALine) {
    const VcfPosition& p = BenchSet().front();
    std::atomic<bool> stop{true};
    VcfLimits limits;
    limits.stop = &stop;
    const VcfResult result = SolveVcf(p.board, p.attacker, limits);
    EXPECT_EQ(result.outcome, VcfOutcome::Stopped);
    EXPECT_TRUE(result.moves.empty());
}

}  // namespace
