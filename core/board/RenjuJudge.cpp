// The Renju referee. Every point is judged from the eleven cells around it on each of its four
// lines: a table built once maps each line pattern to what a black stone there makes (five,
// overline, fours, and the points that would turn a three into a straight four). Only the
// three-three test needs more than the table, and it runs only where two lines offer threes.
#include "core/board/RenjuJudge.h"

#include <bit>
#include <cstring>

namespace {

constexpr int kDirections = 4;
constexpr int kLines = 2 * RenjuJudge::kSize - 1;
// Line bit (position + kPad) holds a cell; the padding on both sides reads as blocked.
constexpr int kPad = 5;
static_assert(kPad == RenjuJudge::kLinePad);
constexpr int kWindow = 2 * kPad + 1;
constexpr int kPatterns = 59049;  // 3^10: the ten cells around the centre, each empty/black/blocked

// Pattern bits: what a black stone on the (empty) centre makes along this line.
constexpr std::uint16_t kFive = 0x1;       // exactly five
constexpr std::uint16_t kOverline = 0x2;   // six or more
constexpr int kFourShift = 2;              // 2 bits: two fours in this line, one four, none
constexpr std::uint16_t kStraight = 0x10;  // the one four is a straight four
constexpr int kThreeShift = 8;             // two 4-bit window indices of straight-four points
constexpr std::uint16_t kThreeMask = 0xFF00;

int FourCount(std::uint16_t pattern) { return (pattern >> kFourShift) & 3; }

// One line of the window, cell 5 the centre; cells outside the window stop black. Five cells
// each side are enough: an exact five, a four's completion and a three's straight four with its
// two open ends all lie within five cells of the centre, and a longer run is an overline anyway.
struct LineCells {
    enum Cell : char { kEmptyCell, kBlackCell, kBlockedCell };
    Cell cell[kWindow];

    bool Empty(int i) const { return i >= 0 && i < kWindow && cell[i] == kEmptyCell; }
    bool Black(int i) const { return i >= 0 && i < kWindow && cell[i] == kBlackCell; }
    int Run(int i) const {
        int run = 1;
        for (int j = i - 1; Black(j); --j) ++run;
        for (int j = i + 1; Black(j); ++j) ++run;
        return run;
    }
    int End(int i, int sign) const {
        int j = i + sign;
        while (Black(j)) j += sign;
        return j;
    }
    bool FiveInLine(int i) {
        if (!Empty(i)) return false;
        cell[i] = kBlackCell;
        const bool five = Run(i) == 5;
        cell[i] = kEmptyCell;
        return five;
    }
    // With a black stone on i: 1 straight four, 2 two fours in the line, else 0.
    int StraightFourKind(int i) {
        const int a = End(i, -1), b = End(i, 1);
        if (!(FiveInLine(a) && FiveInLine(b))) return 0;
        return Run(i) == 4 ? 1 : 2;
    }
};

std::uint16_t EvaluateLine(LineCells line) {
    constexpr int c = kPad;
    line.cell[c] = LineCells::kBlackCell;
    const int run = line.Run(c);
    if (run == 5) return kFive;
    if (run >= 6) return kOverline;
    std::uint16_t pattern = 0;
    const int a = line.End(c, -1), b = line.End(c, 1);
    const int kind = line.StraightFourKind(c);
    if (kind == 2)
        pattern |= 2 << kFourShift;
    else if (line.FiveInLine(a) || line.FiveInLine(b))
        pattern |= (1 << kFourShift) | (kind == 1 ? kStraight : 0);
    int shift = kThreeShift;
    for (int end : {a, b}) {
        if (!line.Empty(end)) continue;
        line.cell[end] = LineCells::kBlackCell;
        if (line.StraightFourKind(end) == 1) {
            pattern |= static_cast<std::uint16_t>(end << shift);
            shift += 4;
        }
        line.cell[end] = LineCells::kEmptyCell;
    }
    return pattern;
}

struct Tables {
    std::uint16_t pattern[kPatterns];
    std::uint16_t ternary[1 << 10];  // ten window bits as base-3 digits of value 1
    std::uint8_t line[kDirections][RenjuJudge::kPoints];
    std::uint8_t position[kDirections][RenjuJudge::kPoints];
    std::uint32_t valid[kDirections][kLines];  // line bits that are board cells

    Tables() {
        for (int bits = 0; bits < (1 << 10); ++bits) {
            int value = 0;
            for (int i = 9; i >= 0; --i) value = value * 3 + ((bits >> i) & 1);
            ternary[bits] = static_cast<std::uint16_t>(value);
        }
        for (int index = 0; index < kPatterns; ++index) {
            LineCells cells{};
            int rest = index;
            for (int i = 0; i < kWindow; ++i) {
                if (i == kPad) continue;
                cells.cell[i] = static_cast<LineCells::Cell>(rest % 3);
                rest /= 3;
            }
            cells.cell[kPad] = LineCells::kEmptyCell;
            pattern[index] = EvaluateLine(cells);
        }
        std::memset(valid, 0, sizeof valid);
        for (int x = 0; x < RenjuJudge::kSize; ++x) {
            for (int y = 0; y < RenjuJudge::kSize; ++y) {
                const int point = x * RenjuJudge::kSize + y;
                const int lines[kDirections] = {y, x, x - y + RenjuJudge::kSize - 1, x + y};
                const int positions[kDirections] = {x, y, x, x};
                for (int d = 0; d < kDirections; ++d) {
                    line[d][point] = static_cast<std::uint8_t>(lines[d]);
                    position[d][point] = static_cast<std::uint8_t>(positions[d]);
                    valid[d][lines[d]] |= 1u << (positions[d] + kPad);
                }
            }
        }
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

constexpr int kStepX[kDirections] = {1, 0, 1, 1};
constexpr int kStepY[kDirections] = {0, 1, 1, -1};

// Point of a line position, the inverse of Tables::line and Tables::position.
int PointOf(int d, int line, int position) {
    constexpr int n = RenjuJudge::kSize;
    switch (d) {
        case 0:
            return position * n + line;
        case 1:
            return line * n + position;
        case 2:
            return position * n + (position - line + n - 1);
        default:
            return position * n + (line - position);
    }
}

int Step(int point, int d, int offset) {
    return point + offset * (kStepX[d] * RenjuJudge::kSize + kStepY[d]);
}

std::uint32_t TenBits(std::uint32_t window) { return (window & 0x1F) | ((window >> 6) << 5); }

std::uint16_t Lookup(const Tables& t, std::uint32_t black, std::uint32_t block, int position) {
    const std::uint32_t b = TenBits((black >> position) & 0x7FF);
    const std::uint32_t k = TenBits((block >> position) & 0x7FF);
    return t.pattern[t.ternary[b] + 2 * t.ternary[k]];
}

}  // namespace

void RenjuJudge::Reset() {
    for (auto& column : m_grid)
        for (char& c : column) c = kFrame;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) m_grid[x + 1][y + 1] = kEmpty;
    const Tables& t = GetTables();
    for (int d = 0; d < kDirections; ++d) {
        for (int l = 0; l < kLines; ++l) {
            m_black[d][l] = 0;
            m_white[d][l] = 0;
            m_block[d][l] = ~t.valid[d][l];
        }
    }
    m_forbiddenCount = 0;
}

void RenjuJudge::SetCell(int x, int y, char ch) {
    if (!InBoard(x, y)) return;
    m_grid[x + 1][y + 1] = ch;
    const Tables& t = GetTables();
    const int point = Index(x, y);
    const bool black = ch == kBlack;
    const bool white = ch == kWhite;
    const bool block = ch != kBlack && ch != kEmpty;
    for (int d = 0; d < kDirections; ++d) {
        const int l = t.line[d][point];
        const std::uint32_t bit = 1u << (t.position[d][point] + kPad);
        m_black[d][l] = black ? (m_black[d][l] | bit) : (m_black[d][l] & ~bit);
        m_block[d][l] = block ? (m_block[d][l] | bit) : (m_block[d][l] & ~bit);
        m_white[d][l] = white ? (m_white[d][l] | bit) : (m_white[d][l] & ~bit);
    }
}

void RenjuJudge::SetBlack(int point, bool on) {
    const Tables& t = GetTables();
    for (int d = 0; d < kDirections; ++d) {
        const std::uint32_t bit = 1u << (t.position[d][point] + kPad);
        std::uint32_t& mask = m_black[d][t.line[d][point]];
        mask = on ? (mask | bit) : (mask & ~bit);
    }
}

std::uint16_t RenjuJudge::Pattern(int point, int d) const {
    const Tables& t = GetTables();
    const int l = t.line[d][point];
    return Lookup(t, m_black[d][l], m_block[d][l], t.position[d][point]);
}

void RenjuJudge::Patterns(int point, std::uint16_t out[4]) const {
    for (int d = 0; d < kDirections; ++d) out[d] = Pattern(point, d);
}

int RenjuJudge::Run(int x, int y, char stone, int direction) const {
    int run = 1;
    for (int sign = -1; sign <= 1; sign += 2) {
        int cx = x + sign * kStepX[direction - 1], cy = y + sign * kStepY[direction - 1];
        while (InBoard(cx, cy) && m_grid[cx + 1][cy + 1] == stone) {
            ++run;
            cx += sign * kStepX[direction - 1];
            cy += sign * kStepY[direction - 1];
        }
    }
    return run;
}

int RenjuJudge::IsFive(int x, int y, int colour) const {
    if (Cell(x, y) != kEmpty || (colour != 0 && colour != 1)) return 0;
    const char stone = colour == 0 ? kBlack : kWhite;
    for (int d = 1; d <= kDirections; ++d) {
        const int run = Run(x, y, stone, d);
        if (colour == 0 ? run == 5 : run >= 5) return 1;
    }
    return 0;
}

int RenjuJudge::IsFiveInLine(int x, int y, int colour, int direction) const {
    if (Cell(x, y) != kEmpty || (colour != 0 && colour != 1)) return 0;
    if (direction < 1 || direction > kDirections) return 0;
    return Run(x, y, colour == 0 ? kBlack : kWhite, direction) == 5 ? 1 : 0;
}

int RenjuJudge::IsOverline(int x, int y) const {
    if (Cell(x, y) != kEmpty) return 0;
    std::uint16_t p[4];
    Patterns(Index(x, y), p);
    const std::uint16_t any = p[0] | p[1] | p[2] | p[3];
    return (any & kOverline) && !(any & kFive) ? 1 : 0;
}

int RenjuJudge::IsFour(int x, int y, int direction) const {
    if (Cell(x, y) != kEmpty || direction < 1 || direction > kDirections) return 0;
    std::uint16_t p[4];
    Patterns(Index(x, y), p);
    if ((p[0] | p[1] | p[2] | p[3]) & (kFive | kOverline)) return 0;
    return FourCount(p[direction - 1]) > 0 ? 1 : 0;
}

int RenjuJudge::StraightFourKind(int x, int y, int direction) const {
    if (Cell(x, y) != kEmpty || direction < 1 || direction > kDirections) return 0;
    std::uint16_t p[4];
    Patterns(Index(x, y), p);
    if ((p[0] | p[1] | p[2] | p[3]) & (kFive | kOverline)) return 0;
    const std::uint16_t line = p[direction - 1];
    if (FourCount(line) == 2) return 2;
    return (line & kStraight) ? 1 : 0;
}

int RenjuJudge::IsDoubleFour(int x, int y) const {
    if (Cell(x, y) != kEmpty) return 0;
    std::uint16_t p[4];
    Patterns(Index(x, y), p);
    // An overline point makes no four, and an exact five is never four-four.
    if ((p[0] | p[1] | p[2] | p[3]) & (kFive | kOverline)) return 0;
    return FourCount(p[0]) + FourCount(p[1]) + FourCount(p[2]) + FourCount(p[3]) >= 2 ? 1 : 0;
}

int RenjuJudge::IsThree(int x, int y, int direction) {
    if (Cell(x, y) != kEmpty || direction < 1 || direction > kDirections) return 0;
    const int point = Index(x, y);
    std::uint16_t p[4];
    Patterns(point, p);
    if ((p[0] | p[1] | p[2] | p[3]) & (kFive | kOverline)) return 0;
    return ThreeQualifies(point, direction - 1, p[direction - 1]) ? 1 : 0;
}

int RenjuJudge::IsDoubleThree(int x, int y) {
    if (Cell(x, y) != kEmpty) return 0;
    const int point = Index(x, y);
    std::uint16_t p[4];
    Patterns(point, p);
    if ((p[0] | p[1] | p[2] | p[3]) & (kFive | kOverline)) return 0;
    return DoubleThreeOf(point, p) ? 1 : 0;
}

// The point is empty and a black stone there makes neither five nor an overline.
bool RenjuJudge::DoubleThreeOf(int point, const std::uint16_t patterns[4]) {
    int candidates = 0;
    for (int d = 0; d < kDirections; ++d)
        if (patterns[d] & kThreeMask) ++candidates;
    if (candidates < 2) return false;
    int threes = 0;
    for (int d = 0; d < kDirections && threes + candidates >= 2; ++d) {
        if (!(patterns[d] & kThreeMask)) continue;
        --candidates;
        if (ThreeQualifies(point, d, patterns[d]) && ++threes == 2) return true;
    }
    return false;
}

// A three along d counts when one of its straight-four points, with this stone on the board, is
// a point black may play: no five or overline there, no second four, no three-three.
bool RenjuJudge::ThreeQualifies(int point, int d, std::uint16_t pattern) {
    if (!(pattern & kThreeMask)) return false;
    SetBlack(point, true);
    bool qualifies = false;
    for (int shift = kThreeShift; shift < 16 && !qualifies; shift += 4) {
        const int index = (pattern >> shift) & 0xF;
        if (index == 0) continue;
        const int end = Step(point, d, index - kPad);
        std::uint16_t q[4];
        Patterns(end, q);
        if ((q[0] | q[1] | q[2] | q[3]) & (kFive | kOverline)) continue;
        if (FourCount(q[0]) + FourCount(q[1]) + FourCount(q[2]) + FourCount(q[3]) >= 2) continue;
        qualifies = !DoubleThreeOf(end, q);
    }
    SetBlack(point, false);
    return qualifies;
}

void RenjuJudge::RecomputeForbidden() {
    const Tables& t = GetTables();
    std::uint16_t patterns[kPoints][kDirections];
    std::memset(patterns, 0, sizeof patterns);
    for (int d = 0; d < kDirections; ++d) {
        const int lines = d < 2 ? kSize : kLines;
        for (int l = 0; l < lines; ++l) {
            const std::uint32_t black = m_black[d][l];
            if (std::popcount(black) < 2) continue;  // a three needs two stones besides the centre
            const std::uint32_t block = m_block[d][l];
            std::uint32_t empty = t.valid[d][l] & ~(black | block);
            while (empty) {
                const int position = std::countr_zero(empty) - kPad;
                empty &= empty - 1;
                if (std::popcount((black >> position) & 0x7FF) < 2) continue;
                patterns[PointOf(d, l, position)][d] = Lookup(t, black, block, position);
            }
        }
    }
    m_forbiddenCount = 0;
    for (int point = 0; point < kPoints; ++point) {
        const std::uint16_t* p = patterns[point];
        if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;  // most points: nothing to test
        if (ForbiddenOf(point, p)) m_forbidden[m_forbiddenCount++] = {point / kSize, point % kSize};
    }
}

// The patterns are those of an empty point.
bool RenjuJudge::ForbiddenOf(int point, const std::uint16_t p[4]) {
    const std::uint16_t any = p[0] | p[1] | p[2] | p[3];
    if (any == 0 || (any & kFive)) return false;
    return (any & kOverline) ||
           FourCount(p[0]) + FourCount(p[1]) + FourCount(p[2]) + FourCount(p[3]) >= 2 ||
           DoubleThreeOf(point, p);
}

bool RenjuJudge::IsForbiddenPoint(int x, int y) {
    if (Cell(x, y) != kEmpty) return false;
    const int point = Index(x, y);
    std::uint16_t p[4];
    Patterns(point, p);
    return ForbiddenOf(point, p);
}

int RenjuJudge::LineOf(int point, int d) { return GetTables().line[d][point]; }
int RenjuJudge::LinePosition(int point, int d) { return GetTables().position[d][point]; }
int RenjuJudge::PointOnLine(int d, int line, int position) { return PointOf(d, line, position); }

JudgeResult RenjuJudge::Place(int x, int y, char ch) {
    if (!InBoard(x, y)) return JudgeResult::Continue;
    JudgeResult result = JudgeResult::Continue;
    if (ch == kBlack) {
        // Judged against the list of the previous position; the point is not tested again.
        if (IsFive(x, y, 0)) result = JudgeResult::BlackFive;
        if (IsListedForbidden(x, y)) result = JudgeResult::BlackForbidden;
    } else if (ch == kWhite) {
        if (IsFive(x, y, 1)) result = JudgeResult::WhiteFive;
    }
    SetCell(x, y, ch);
    if (result == JudgeResult::Continue)
        RecomputeForbidden();
    else
        m_forbiddenCount = 0;
    return result;
}

bool RenjuJudge::IsListedForbidden(int x, int y) const {
    for (int i = 0; i < m_forbiddenCount; ++i)
        if (m_forbidden[i].x == x && m_forbidden[i].y == y) return true;
    return false;
}
