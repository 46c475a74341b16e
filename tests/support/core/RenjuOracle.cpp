// Reference referee: each test places its stone with SetCell, walks the grid and writes "." back.
#include "support/core/RenjuOracle.h"

namespace {

// Judges Renju moves by putting a trial stone on the grid, measuring the runs through it and
// taking the stone away again. Fives and overlines come straight from run lengths; fours are found
// by asking whether one more stone makes five, and threes by asking whether one more stone makes a
// straight four. RecomputeForbidden applies these tests to the empty points, and Place judges
// black's next move by the list it left. After stones are set directly with SetCell, the list must
// be recomputed before Place is called.
constexpr int kStepX[5] = {0, 1, 0, 1, 1};
// Directions count from 1: along x, along y, both rising, and x rising while y falls. Entry 0 is a
// filler.
constexpr int kStepY[5] = {0, 0, 1, 1, -1};

bool InBoard(int x, int y) { return x >= 0 && x <= 14 && y >= 0 && y <= 14; }
bool ValidDirection(int d) { return d >= 1 && d <= 4; }

}  // namespace

void RenjuOracle::Reset() {
    // The 15 x 15 board sits inside a border of '$', so a step to -1 or 15 still reads a valid
    // cell that matches no stone.
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 17; ++j)
            m_grid[i][j] = (i == 0 || j == 0 || i == 16 || j == 16) ? '$' : '.';
    m_forbiddenCount = 0;
}

void RenjuOracle::SetCell(int x, int y, char ch) { m_grid[x + 1][y + 1] = ch; }

bool RenjuOracle::IsEmpty(int x, int y) const { return InBoard(x, y) && Cell(x, y) == '.'; }

// Counts (x, y) itself without looking at it: stones at x = 3, 4, 6 and 7 give 5 for x = 5.
int RenjuOracle::Run(int x, int y, char stone, int d) const {
    int run = 1;
    for (int sign = -1; sign <= 1; sign += 2) {
        int cx = x + sign * kStepX[d];
        int cy = y + sign * kStepY[d];
        while (InBoard(cx, cy) && Cell(cx, cy) == stone) {
            ++run;
            cx += sign * kStepX[d];
            cy += sign * kStepY[d];
        }
    }
    return run;
}

void RenjuOracle::EndPoint(int x, int y, char stone, int d, int sign, int& ex, int& ey) const {
    ex = x + sign * kStepX[d];
    ey = y + sign * kStepY[d];
    while (InBoard(ex, ey) && Cell(ex, ey) == stone) {
        ex += sign * kStepX[d];
        ey += sign * kStepY[d];
    }
}

int RenjuOracle::IsFive(int x, int y, int colour) {
    if (!IsEmpty(x, y) || (colour != 0 && colour != 1)) return 0;
    const char stone = colour == 0 ? 'X' : 'O';
    SetCell(x, y, stone);
    int result = 0;
    for (int d = 1; d <= 4; ++d) {
        const int run = Run(x, y, stone, d);
        // Black needs exactly five; for white a longer run wins too.
        if (colour == 0 ? run == 5 : run >= 5) result = 1;
    }
    SetCell(x, y, '.');
    return result;
}

int RenjuOracle::IsOverline(int x, int y) {
    if (!IsEmpty(x, y)) return 0;
    SetCell(x, y, 'X');
    int result = 0;
    for (int d = 1; d <= 4; ++d) {
        const int run = Run(x, y, 'X', d);
        // A five in one direction outweighs an overline in another, whichever was found first.
        if (run == 5) {
            result = 0;
            break;
        }
        if (run >= 6) result = 1;
    }
    SetCell(x, y, '.');
    return result;
}

int RenjuOracle::IsFiveInLine(int x, int y, int colour, int d) {
    if (!IsEmpty(x, y) || (colour != 0 && colour != 1) || !ValidDirection(d)) return 0;
    const char stone = colour == 0 ? 'X' : 'O';
    SetCell(x, y, stone);
    // Exactly five for either colour, unlike IsFive, which accepts longer white runs.
    const int result = Run(x, y, stone, d) == 5 ? 1 : 0;
    SetCell(x, y, '.');
    return result;
}

bool RenjuOracle::CommonPreconditions(int x, int y) {
    return IsEmpty(x, y) && IsFive(x, y, 0) == 0 && IsOverline(x, y) == 0;
}

int RenjuOracle::IsFour(int x, int y, int d) {
    if (!ValidDirection(d) || !CommonPreconditions(x, y)) return 0;
    SetCell(x, y, 'X');
    int result = 0;
    // The end point may be a gap inside the four. With stones at 3, 5 and 6, playing 7 makes the
    // run 5 to 7, and filling 4 completes 3 to 7.
    for (int sign = -1; sign <= 1; sign += 2) {
        int ex, ey;
        EndPoint(x, y, 'X', d, sign, ex, ey);
        if (IsEmpty(ex, ey) && IsFiveInLine(ex, ey, 0, d) == 1) result = 1;
    }
    SetCell(x, y, '.');
    return result;
}

int RenjuOracle::StraightFourKind(int x, int y, int d) {
    if (!ValidDirection(d) || !CommonPreconditions(x, y)) return 0;
    SetCell(x, y, 'X');
    const int m = Run(x, y, 'X', d);
    int ax, ay, bx, by;
    EndPoint(x, y, 'X', d, -1, ax, ay);
    EndPoint(x, y, 'X', d, 1, bx, by);
    int result = 0;
    if (IsEmpty(ax, ay) && IsEmpty(bx, by) && IsFiveInLine(ax, ay, 0, d) == 1 &&
        IsFiveInLine(bx, by, 0, d) == 1)
        result = m == 4 ? 1 : 2;
    SetCell(x, y, '.');
    return result;
}

int RenjuOracle::IsDoubleFour(int x, int y) {
    if (!IsEmpty(x, y) || IsFive(x, y, 0) == 1) return 0;
    int count = 0;
    for (int d = 1; d <= 4; ++d) {
        // Two fours on one line count as two, while a straight four falls through to IsFour and
        // counts once.
        if (StraightFourKind(x, y, d) == 2)
            count += 2;
        else if (IsFour(x, y, d) == 1)
            count += 1;
    }
    return count >= 2 ? 1 : 0;
}

int RenjuOracle::IsThree(int x, int y, int d) {
    // The emptiness guard only keeps a wrong call from overwriting a stone.
    if (!ValidDirection(d) || !IsEmpty(x, y)) return 0;
    if (IsFive(x, y, 0) == 1 || IsOverline(x, y) == 1) return 0;
    SetCell(x, y, 'X');
    int result = 0;
    for (int sign = -1; sign <= 1 && result == 0; sign += 2) {
        int ex, ey;
        EndPoint(x, y, 'X', d, sign, ex, ey);
        // The extension must itself be allowed to black. IsDoubleThree calls back into IsThree,
        // and the recursion ends because each level leaves one more trial stone on the board.
        if (IsEmpty(ex, ey) && StraightFourKind(ex, ey, d) == 1 && IsDoubleFour(ex, ey) == 0 &&
            IsDoubleThree(ex, ey) == 0)
            result = 1;
    }
    SetCell(x, y, '.');
    return result;
}

int RenjuOracle::IsDoubleThree(int x, int y) {
    if (!IsEmpty(x, y) || IsFive(x, y, 0) == 1) return 0;
    int count = 0;
    for (int d = 1; d <= 4; ++d)
        if (IsThree(x, y, d) == 1) ++count;
    return count >= 2 ? 1 : 0;
}

void RenjuOracle::RecomputeForbidden() {
    m_forbiddenCount = 0;
    for (int x = 0; x <= 14; ++x)
        for (int y = 0; y <= 14; ++y)
            if (Cell(x, y) == '.' &&
                (IsOverline(x, y) == 1 || IsDoubleFour(x, y) == 1 || IsDoubleThree(x, y) == 1))
                m_forbidden[m_forbiddenCount++] = {x, y};
}

JudgeResult RenjuOracle::Place(int x, int y, char ch) {
    // The codes are cast to JudgeResult and must match its values: 0 black five, 1 white five, 2
    // forbidden, -1 play goes on.
    int result = -1;
    if (ch == 'X') {
        // Judged before the stone is set, because IsFive returns 0 for an occupied point.
        result = IsFive(x, y, 0) == 1 ? 0 : -1;
        for (int i = 0; i < m_forbiddenCount; ++i)
            if (m_forbidden[i].x == x && m_forbidden[i].y == y) result = 2;
    } else if (ch == 'O') {
        result = IsFive(x, y, 1) == 1 ? 1 : -1;
    }
    SetCell(x, y, ch);
    if (result == -1)
        RecomputeForbidden();
    else
        m_forbiddenCount = 0;
    return static_cast<JudgeResult>(result);
}
