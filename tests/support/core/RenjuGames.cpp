// Generated Renju games: every style proposes points until one is empty.
#include "support/core/RenjuGames.h"

#include <algorithm>

// Proposes points in a chosen style and builds undecided games and positions from them. The
// constructor draws a centre and a side that stay fixed for the whole game, and NextPoint turns
// the raw proposals of Propose into empty points on the board. UndecidedGame tries such points on
// a copy of the referee and keeps those after which play continues; MidGamePositions replays its
// games into boards. Randomness comes from seeded generators, so the order of the draws is part of
// the result.
RenjuGameGenerator::RenjuGameGenerator(unsigned seed, GameSpec shape) : m_rng(seed), m_spec(shape) {
    std::uniform_int_distribution<int> coord(0, 14), side(0, 3);
    m_cx = coord(m_rng);
    m_cy = coord(m_rng);
    m_side = side(m_rng);
}

int RenjuGameGenerator::Percent() { return std::uniform_int_distribution<int>(0, 99)(m_rng); }

char RenjuGameGenerator::NextColour(int moveIndex) {
    // An even split alternates strictly, starting with black, and draws no random number; other
    // shares are drawn per move, so runs of one colour can occur.
    if (m_spec.blackPercent == 50) return moveIndex % 2 == 0 ? 'X' : 'O';
    return Percent() < m_spec.blackPercent ? 'X' : 'O';
}

// The point is remembered in m_played but not placed. The caller puts the stone on the board, and
// a point it turns down still counts as recent for the Follow style.
bool RenjuGameGenerator::NextPoint(const RenjuJudge& board, RenjuPoint& point) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        point = Propose();
        // Proposals may lie off the board or on a stone, so the range is tested before the cell is
        // read.
        if (point.x >= 0 && point.x < 15 && point.y >= 0 && point.y < 15 &&
            board.Cell(point.x, point.y) == '.') {
            m_played.push_back(point);
            return true;
        }
    }
    // The style's area is full: any empty point, starting at a random one.
    const int start = std::uniform_int_distribution<int>(0, 224)(m_rng);
    for (int i = 0; i < 225; ++i) {
        // Wraps around so that the whole board is covered from any start. Index 37 is x = 2, y =
        // 7.
        const int index = (start + i) % 225;
        if (board.Cell(index / 15, index % 15) == '.') {
            point = {index / 15, index % 15};
            m_played.push_back(point);
            return true;
        }
    }
    return false;
}

RenjuPoint RenjuGameGenerator::Propose() {
    std::uniform_int_distribution<int> coord(0, 14), near(-2, 2), wide(-3, 3), band(0, 2),
        corner(0, 5);
    switch (m_spec.style) {
        case GameStyle::Random:
            return {coord(m_rng), coord(m_rng)};
        case GameStyle::Cluster:
            return {m_cx + wide(m_rng), m_cy + wide(m_rng)};
        case GameStyle::Edge: {
            const int along = coord(m_rng), in = band(m_rng);
            // Sides 0 and 1 fix x near the low or high edge, sides 2 and 3 do the same for y. With
            // in = 1 and along = 9, side 1 gives (13, 9) and side 2 gives (9, 1).
            return {m_side == 0   ? in
                    : m_side == 1 ? 14 - in
                                  : along,
                    m_side == 2   ? in
                    : m_side == 3 ? 14 - in
                                  : along};
        }
        case GameStyle::Corner: {
            const int a = corner(m_rng), b = corner(m_rng);
            // Bit 0 of the side mirrors x and bit 1 mirrors y: side 1 with a = 2 and b = 4 gives
            // (12, 4).
            return {(m_side & 1) ? 14 - a : a, (m_side & 2) ? 14 - b : b};
        }
        case GameStyle::Follow:
            break;
    }
    if (m_played.empty()) return {m_cx, m_cy};
    const std::size_t recent = std::min<std::size_t>(m_played.size(), 4);
    // Picks one of the last four points at most: with six played, an index from 2 to 5.
    const std::size_t pick =
        m_played.size() - 1 - std::uniform_int_distribution<std::size_t>(0, recent - 1)(m_rng);
    return {m_played[pick].x + near(m_rng), m_played[pick].y + near(m_rng)};
}

std::vector<GameMove> UndecidedGame(int moves, unsigned seed) {
    RenjuGameGenerator game(seed, {GameStyle::Follow, moves, 50});
    RenjuJudge judge;
    std::vector<GameMove> played;
    for (int move = 0; move < moves; ++move) {
        const char ch = move % 2 == 0 ? 'X' : 'O';
        bool placed = false;
        for (int attempt = 0; attempt < 50 && !placed; ++attempt) {
            RenjuPoint p;
            if (!game.NextPoint(judge, p)) return played;
            // Place changes the board even when it decides the game, so the move is tried on a
            // copy that replaces the judge only if play continues.
            RenjuJudge trial = judge;
            if (trial.Place(p.x, p.y, ch) == JudgeResult::Continue) {
                judge = trial;
                played.push_back({p.x, p.y, ch == 'X' ? 0 : 1});
                placed = true;
            }
        }
        // Every point the style offers decides the game: take the first one that does not.
        for (int index = 0; index < 225 && !placed; ++index) {
            RenjuJudge trial = judge;
            if (trial.Cell(index / 15, index % 15) == '.' &&
                trial.Place(index / 15, index % 15, ch) == JudgeResult::Continue) {
                judge = trial;
                played.push_back({index / 15, index % 15, ch == 'X' ? 0 : 1});
                placed = true;
            }
        }
        // No empty point keeps the game open, so the result is shorter than asked; callers must
        // check its length.
        if (!placed) break;
    }
    return played;
}

std::vector<RenjuJudge> MidGamePositions(int count, int minStones, int maxStones, unsigned seed) {
    std::vector<RenjuJudge> positions;
    std::mt19937 rng(seed);
    while (static_cast<int>(positions.size()) < count) {
        const int stones = std::uniform_int_distribution<int>(minStones, maxStones)(rng);
        const std::vector<GameMove> game = UndecidedGame(stones, rng());
        // A game that stopped early is dropped and new numbers are drawn, so the loop runs until
        // count games of full length exist.
        if (static_cast<int>(game.size()) < stones) continue;
        RenjuJudge judge;
        for (const GameMove& m : game) judge.Place(m.x, m.y, m.colour == 0 ? 'X' : 'O');
        positions.push_back(judge);
    }
    return positions;
}
