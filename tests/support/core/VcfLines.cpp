// The line check uses only the referee's own judging (Place and the run-counting IsFive), never
// the solver's window code, so a fault in the solver cannot excuse itself.
#include "support/core/VcfLines.h"

#include <random>

#include "support/core/RenjuGames.h"

namespace {

// Checks winning lines of fours move by move and generates positions on which a solver can be
// tested. CheckVcfLine replays a line on a copy of the board, using FivePoints before and after a
// move to see what either side threatens, and returns an empty string or a message naming the
// first move that breaks a rule. QuietPositions grows games in which neither side gets a short
// win, then solves the final position and keeps it if the outcome is the wanted kind.
std::vector<RenjuPoint> FivePoints(const RenjuJudge& judge, int colour) {
    std::vector<RenjuPoint> points;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            if (judge.IsFive(x, y, colour)) points.push_back({x, y});
    return points;
}

bool Contains(const std::vector<RenjuPoint>& points, RenjuPoint p) {
    for (const RenjuPoint& q : points)
        if (q == p) return true;
    return false;
}

char Stone(int colour) { return colour == 0 ? RenjuJudge::kBlack : RenjuJudge::kWhite; }

std::string Name(RenjuPoint p) {
    // Rows are numbered from the bottom, so (0, 0) is A15 and (7, 7) is H8.
    return std::string(1, static_cast<char>('A' + p.x)) + std::to_string(15 - p.y);
}

}  // namespace

std::string CheckVcfLine(const RenjuJudge& position, int attacker,
                         const std::vector<VcfMove>& moves) {
    const int defender = 1 - attacker;
    const JudgeResult win = attacker == 0 ? JudgeResult::BlackFive : JudgeResult::WhiteFive;
    RenjuJudge judge = position;
    // Place and IsListedForbidden depend on the forbidden list, so it is brought up to date before
    // the replay.
    judge.RecomputeForbidden();
    if (moves.empty()) return "no moves";
    std::size_t i = 0;
    while (i < moves.size()) {
        const VcfMove& m = moves[i];
        const std::string at = "move " + std::to_string(i + 1) + " " + Name(m.point) + ": ";
        if (m.colour != attacker) return at + "not the attacker's";
        if (judge.Cell(m.point.x, m.point.y) != RenjuJudge::kEmpty) return at + "not empty";
        // An entry with nothing after it has to complete the five itself.
        if (i + 1 == moves.size()) {
            return judge.Place(m.point.x, m.point.y, Stone(attacker)) == win ? ""
                                                                             : at + "not a five";
        }
        // The defender's last block may have made a four of its own. One five point must be
        // answered by this very move; two cannot both be covered.
        const std::vector<RenjuPoint> threats = FivePoints(judge, defender);
        if (threats.size() > 1) return at + "the defender has two fives";
        if (threats.size() == 1 && !(threats[0] == m.point))
            return at + "ignores the defender's five";
        // Catches a five made too early as well as a forbidden black move.
        if (judge.Place(m.point.x, m.point.y, Stone(attacker)) != JudgeResult::Continue)
            return at + "ends the game before the last move";
        const std::vector<RenjuPoint> fives = FivePoints(judge, attacker);
        if (fives.empty()) return at + "not a four";
        if (!FivePoints(judge, defender).empty()) return at + "leaves the defender a five";
        const VcfMove& next = moves[i + 1];
        // The line may spell out the defender's reply or leave it out. A written reply must be the
        // single point that stops the five; after two five points no block would be enough.
        if (next.colour == defender) {
            if (fives.size() != 1) return at + "the defender could not have blocked";
            if (!(next.point == fives[0])) return at + "the defender's move is not the block";
            if (judge.Place(next.point.x, next.point.y, Stone(defender)) != JudgeResult::Continue)
                return at + "the block ends the game";
            i += 2;
        } else {
            // Black as defender may be unable to block because the point is forbidden. The list is
            // current here, since the four was placed with play continuing.
            const bool forbiddenBlock = defender == 0 && fives.size() == 1 &&
                                        judge.IsListedForbidden(fives[0].x, fives[0].y);
            if (fives.size() < 2 && !forbiddenBlock) return at + "the omitted block would stop it";
            if (!Contains(fives, next.point)) return at + "not followed by a five point";
            // The reply was left out, so the next entry is again a move of the side making the
            // fours, and it must land on one of the five points.
            i += 1;
        }
    }
    return "";
}

std::vector<VcfPosition> QuietPositions(int count, bool found, int minMoves, int maxMoves,
                                        unsigned seed) {
    std::vector<VcfPosition> positions;
    std::mt19937 rng(seed);
    VcfLimits quick;
    quick.maxFours = 3;
    // Counted in nodes, never in time, so that every machine generates the same positions.
    VcfLimits full;
    full.maxNodes = 4'000'000;
    full.shortestWithin = std::chrono::milliseconds::max();
    while (static_cast<int>(positions.size()) < count) {
        const int stones = std::uniform_int_distribution<int>(30, 90)(rng);
        RenjuGameGenerator game(rng(), {GameStyle::Follow, stones, 50});
        RenjuJudge judge;
        int placed = 0;
        // The number of tries is bounded because a position may reject nearly every point: 40
        // stones allow 400 tries, and a game still short after that is dropped.
        for (int attempt = 0; attempt < 10 * stones && placed < stones; ++attempt) {
            RenjuPoint p;
            if (!game.NextPoint(judge, p)) break;
            RenjuJudge trial = judge;
            if (trial.Place(p.x, p.y, Stone(placed % 2)) != JudgeResult::Continue) continue;
            // Both colours are tested after each stone, so no win within three fours is found at
            // any stage of the game, whoever is to move.
            if (SolveVcf(trial, 0, quick).outcome == VcfOutcome::Found ||
                SolveVcf(trial, 1, quick).outcome == VcfOutcome::Found)
                continue;
            judge = trial;
            ++placed;
        }
        if (placed < stones) continue;
        // Black moves on even counts, so placed % 2 is the side to move: after 31 stones it is 1,
        // white.
        VcfPosition position{judge, placed % 2, SolveVcf(judge, placed % 2, full)};
        // The final five is added to the fours: a win with 4 fours takes 5 moves.
        const int moves = position.solved.fours + 1;
        // The move limits apply only to found wins. An outcome that is neither Found nor None is
        // dropped in both modes.
        const bool keep = found ? position.solved.outcome == VcfOutcome::Found &&
                                      moves >= minMoves && moves <= maxMoves
                                : position.solved.outcome == VcfOutcome::None;
        if (keep) positions.push_back(position);
    }
    return positions;
}
