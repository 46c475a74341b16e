// Lines of continuous fours for the solver's tests and benchmarks: a check that plays a line on
// the referee, and mid-game positions generated from quiet games.
#pragma once

#include <string>
#include <vector>

#include "core/board/RenjuJudge.h"
#include "core/board/VcfSolver.h"

// Plays `moves` from `position` on the referee and returns what is wrong with them as a forced
// win for `attacker`, or an empty string: every attacking move but the last makes a four and is
// not forbidden, takes the defender's only five point when there is one, each defender's move is
// the only block, an omitted block could not have stopped the five, and the last move is five.
std::string CheckVcfLine(const RenjuJudge& position, int attacker,
                         const std::vector<VcfMove>& moves);

struct VcfPosition {
    RenjuJudge board;  // the forbidden list is that of the position
    int attacker = 0;  // the side to move
    VcfResult solved;  // the shortest line, or none within the default bound of fours
};

// Positions of 30 to 90 stones from games in which no stone left either side a line of four
// attacking moves or fewer; `found` keeps those where the side to move has a line of minMoves to
// maxMoves attacking moves (the five included), otherwise those where it has none.
std::vector<VcfPosition> QuietPositions(int count, bool found, int minMoves, int maxMoves,
                                        unsigned seed);

// The benchmark's sets, which the tests check line by line.
inline constexpr unsigned kVcfBenchSeed = 2027;
inline constexpr int kVcfBenchPositions = 48;
inline std::vector<VcfPosition> BenchVcfPositions() {
    return QuietPositions(kVcfBenchPositions, true, 5, 15, kVcfBenchSeed);
}
// Lines of 8 to 15 attacking moves are rarer: a smaller set.
inline std::vector<VcfPosition> BenchLongVcfPositions() {
    return QuietPositions(kVcfBenchPositions / 3, true, 8, 15, kVcfBenchSeed);
}
inline std::vector<VcfPosition> BenchNoVcfPositions() {
    return QuietPositions(kVcfBenchPositions, false, 0, 0, kVcfBenchSeed);
}
