// Generated Renju games for the referee's differential test and benchmarks: random, clustered,
// edge and corner play, and play that follows the last moves as real games do.
#pragma once

#include <random>
#include <vector>

#include "core/board/RenjuJudge.h"

enum class GameStyle { Random, Cluster, Edge, Corner, Follow };

struct GameSpec {
    GameStyle style;
    int moves;
    int blackPercent;  // share of black stones; 50 alternates, more gives more forbidden points
};

class RenjuGameGenerator {
public:
    RenjuGameGenerator(unsigned seed, GameSpec shape);

    // An empty point of the board in the style of the game; false when the board is full.
    bool NextPoint(const RenjuJudge& board, RenjuPoint& point);
    char NextColour(int moveIndex);
    int Percent();  // 0..99

private:
    RenjuPoint Propose();

    std::mt19937 m_rng;
    GameSpec m_spec;
    int m_cx, m_cy, m_side;
    std::vector<RenjuPoint> m_played;
};

// Positions of alternating play that follows the last moves, count stones each in
// [minStones, maxStones], none of them decided.
std::vector<RenjuJudge> MidGamePositions(int count, int minStones, int maxStones, unsigned seed);

// The moves of one game of alternating play with `moves` stones and no decided result, as
// (x, y, colour) with colour 0 black.
struct GameMove {
    int x, y, colour;
};
std::vector<GameMove> UndecidedGame(int moves, unsigned seed);
