// The Renju referee of one 15 x 15 board: judges each placed stone and keeps the list of points
// that are forbidden to black in the current position. Pure C++, a plain value type.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// Outcome of one Place.
enum class JudgeResult : int {
    Continue = -1,       // nothing decided; the forbidden list has been recomputed
    BlackFive = 0,       // black made exactly five and wins
    WhiteFive = 1,       // white made five or more and wins
    BlackForbidden = 2,  // black played a forbidden point and loses
};

// Zero-based column x (0 = column A) and row y (0 = top row).
struct RenjuPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const RenjuPoint&) const = default;
};

class RenjuJudge {
public:
    static constexpr int kSize = 15;
    static constexpr int kPoints = kSize * kSize;
    static constexpr char kBlack = 'X';
    static constexpr char kWhite = 'O';
    static constexpr char kEmpty = '.';
    static constexpr char kFrame = '$';

    RenjuJudge() { Reset(); }

    // Frame of "$", all points empty, no forbidden points.
    void Reset();

    // Writes ch ('X', 'O', '.' or anything else, kept as given) on (x, y) and judges it. Only a
    // Continue result rebuilds the forbidden list; a decided result empties it.
    JudgeResult Place(int x, int y, char ch);

    // Writes one grid character and nothing else (the forbidden list is left as it was).
    void SetCell(int x, int y, char ch);
    char Cell(int x, int y) const { return InBoard(x, y) ? m_grid[x + 1][y + 1] : kFrame; }

    // Tests of one empty point; colour 0 is black, 1 white; direction 1 horizontal, 2 vertical,
    // 3 top-left to bottom-right, 4 bottom-left to top-right. All but IsFive and IsFiveInLine are
    // for black. A point that is not empty, or an argument out of range, gives 0.
    int IsFive(int x, int y, int colour) const;
    int IsOverline(int x, int y) const;
    int IsFiveInLine(int x, int y, int colour, int direction) const;
    int IsFour(int x, int y, int direction) const;
    int StraightFourKind(int x, int y, int direction) const;  // 0, 1 straight four, 2 two fours
    int IsDoubleFour(int x, int y) const;
    // These place stones tentatively while they look ahead; the position is restored on return.
    int IsThree(int x, int y, int direction);
    int IsDoubleThree(int x, int y);

    // An empty point where black may not play now: overline, four-four or three-three. A point
    // where black makes exactly five never is.
    bool IsForbiddenPoint(int x, int y);

    // Rebuilds the forbidden list from the grid, in order of x, then y.
    void RecomputeForbidden();

    std::span<const RenjuPoint> Forbidden() const {
        return {m_forbidden.data(), static_cast<std::size_t>(m_forbiddenCount)};
    }
    bool IsListedForbidden(int x, int y) const;

    // The line masks, for search code that reads many lines at once. Point (x, y) has the index
    // x * kSize + y; it lies on one line per direction d (0..3, the directions above minus one)
    // and is bit (LinePosition + kLinePad) of that line's masks.
    static constexpr int kLinesPerDirection = 2 * kSize - 1;
    static constexpr int kLinePad = 5;
    static int PointIndex(int x, int y) { return Index(x, y); }
    static int LineOf(int point, int d);
    static int LinePosition(int point, int d);
    static int PointOnLine(int d, int line, int position);
    // The stones of one colour (0 black, 1 white) on a line, and the cells that stop a row of that
    // colour: the other colour, any other character, the frame and the padding beyond the board.
    std::uint32_t LineStones(int colour, int d, int line) const {
        return colour == 0 ? m_black[d][line] : m_white[d][line];
    }
    std::uint32_t LineStops(int colour, int d, int line) const {
        return colour == 0 ? m_block[d][line]
                           : (m_block[d][line] & ~m_white[d][line]) | m_black[d][line];
    }

    // Read as a pair: only the first m_forbiddenCount entries of m_forbidden are valid.
    std::int32_t m_forbiddenCount = 0;
    std::array<RenjuPoint, kPoints> m_forbidden{};

private:
    static bool InBoard(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
    static int Index(int x, int y) { return x * kSize + y; }
    int Run(int x, int y, char stone, int direction) const;
    std::uint16_t Pattern(int point, int dir) const;
    void Patterns(int point, std::uint16_t out[4]) const;
    void SetBlack(int point, bool on);
    bool ThreeQualifies(int point, int dir, std::uint16_t pattern);
    bool DoubleThreeOf(int point, const std::uint16_t patterns[4]);
    bool ForbiddenOf(int point, const std::uint16_t patterns[4]);

    // The position with a one-cell frame: point (x, y) is m_grid[x + 1][y + 1]. Written only
    // through SetCell, so the line masks below always agree with it.
    char m_grid[kSize + 2][kSize + 2];
    // Per direction and line: bit (position + 5) set for black stones, and for cells that stop
    // black (white stones, the frame, the padding beyond the board, any other character).
    std::uint32_t m_black[4][2 * kSize - 1];
    std::uint32_t m_block[4][2 * kSize - 1];
    std::uint32_t m_white[4][2 * kSize - 1];
};
