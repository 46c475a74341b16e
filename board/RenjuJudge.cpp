// The Renju referee: placeholder bodies while the fast line-pattern engine is written.
#include "board/RenjuJudge.h"

// Stores the stones in a grid shifted by one, so cell (0, 0) sits at m_grid[1][1]; filling
// everything with kFrame first and then the inner kSize by kSize cells with kEmpty leaves the
// border as frame.
void RenjuJudge::Reset() {
    for (auto& column : m_grid)
        for (char& c : column) c = kFrame;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) m_grid[x + 1][y + 1] = kEmpty;
    for (auto& d : m_black)
        for (auto& l : d) l = 0;
    for (auto& d : m_block)
        for (auto& l : d) l = 0;
    m_forbiddenCount = 0;
}

JudgeResult RenjuJudge::Place(int x, int y, char ch) {
    SetCell(x, y, ch);
    m_forbiddenCount = 0;
    return JudgeResult::Continue;
}

// Coordinates that InBoard rejects are dropped silently, while an occupied cell is simply
// overwritten.
void RenjuJudge::SetCell(int x, int y, char ch) {
    if (InBoard(x, y)) m_grid[x + 1][y + 1] = ch;
}

int RenjuJudge::IsFive(int, int, int) const { return 0; }
int RenjuJudge::IsOverline(int, int) const { return 0; }
int RenjuJudge::IsFiveInLine(int, int, int, int) const { return 0; }
int RenjuJudge::IsFour(int, int, int) const { return 0; }
int RenjuJudge::StraightFourKind(int, int, int) const { return 0; }
int RenjuJudge::IsDoubleFour(int, int) const { return 0; }
int RenjuJudge::IsThree(int, int, int) { return 0; }
int RenjuJudge::IsDoubleThree(int, int) { return 0; }
void RenjuJudge::RecomputeForbidden() { m_forbiddenCount = 0; }

// Only the first m_forbiddenCount entries count, so setting it to zero empties the list without
// clearing m_forbidden.
bool RenjuJudge::IsListedForbidden(int x, int y) const {
    for (int i = 0; i < m_forbiddenCount; ++i)
        if (m_forbidden[i].x == x && m_forbidden[i].y == y) return true;
    return false;
}
