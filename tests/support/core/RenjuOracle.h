// Reference referee for tests and benchmarks: the rules written out step by step, with tentative
// stones on the grid and no shortcuts, so the fast RenjuJudge can be compared against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/board/RenjuJudge.h"

class RenjuOracle {
public:
    RenjuOracle() { Reset(); }

    void Reset();
    JudgeResult Place(int x, int y, char ch);
    void SetCell(int x, int y, char ch);
    char Cell(int x, int y) const { return m_grid[x + 1][y + 1]; }

    int IsFive(int x, int y, int colour);
    int IsOverline(int x, int y);
    int IsFiveInLine(int x, int y, int colour, int direction);
    int IsFour(int x, int y, int direction);
    int StraightFourKind(int x, int y, int direction);
    int IsDoubleFour(int x, int y);
    int IsThree(int x, int y, int direction);
    int IsDoubleThree(int x, int y);
    void RecomputeForbidden();

    std::vector<RenjuPoint> Forbidden() const {
        return {m_forbidden, m_forbidden + m_forbiddenCount};
    }

    std::int32_t m_forbiddenCount = 0;
    RenjuPoint m_forbidden[225];
    char m_grid[17][17];

private:
    bool IsEmpty(int x, int y) const;
    int Run(int x, int y, char stone, int direction) const;
    // The first point after the run of `stone` from (x, y) in the sense `sign` of the direction.
    void EndPoint(int x, int y, char stone, int direction, int sign, int& ex, int& ey) const;
    bool CommonPreconditions(int x, int y);
};

// The position as rows of 'X', 'O' and '.', top row first: what a failing test prints.
template <typename Judge>
std::string RenjuDiagram(const Judge& judge) {
    std::string text;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) text += judge.Cell(x, y);
        text += '\n';
    }
    return text;
}
