// Threat-space search over fours. Every four leaves the defender one forced block (or none that
// works), so the tree is an OR tree over the attacker's fours; iterative deepening gives the
// shortest line, and a transposition table keyed by an incremental position hash remembers
// positions already refuted within a depth. Fours and five points are read from five-cell
// windows of the referee's line masks; black's legality from the referee's own tests.
#include "core/board/VcfSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

namespace {

constexpr int kSize = RenjuJudge::kSize;
constexpr int kPoints = RenjuJudge::kPoints;
constexpr int kPad = RenjuJudge::kLinePad;
constexpr std::uint32_t kWindow = 0x1F;
constexpr int kDirections = 4;
// A refutation that met no depth limit below it holds at any depth.
constexpr int kProven = 1000;

int LineCount(int d) { return d < 2 ? kSize : RenjuJudge::kLinesPerDirection; }

struct Zobrist {
    std::uint64_t key[kPoints][2];
    Zobrist() {
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        for (auto& point : key) {
            for (std::uint64_t& k : point) {
                // splitmix64: a fixed, well-spread sequence.
                state += 0x9E3779B97F4A7C15ull;
                std::uint64_t z = state;
                z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
                z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
                k = z ^ (z >> 31);
            }
        }
    }
};

const Zobrist& Keys() {
    static const Zobrist keys;
    return keys;
}

// Window starts s (bit of the first cell) whose five cells hold no stopper; for black also no
// black stone right before or after, so that filling the window gives exactly five.
std::uint32_t OpenWindows(std::uint32_t stones, std::uint32_t stops, bool exact) {
    std::uint32_t open = ~(stops | (stops >> 1) | (stops >> 2) | (stops >> 3) | (stops >> 4));
    open &= (1u << 28) - 1;
    if (exact) open &= ~((stones << 1) | (stones >> 5));
    return open;
}

struct PointList {
    std::array<std::int16_t, kPoints> point;
    int count = 0;
    void Add(int p) {
        for (int i = 0; i < count; ++i)
            if (point[i] == p) return;
        point[count++] = static_cast<std::int16_t>(p);
    }
};

// The empty cell of every window of `open` on line (d, l) that holds four of `stones`.
void AddFivePoints(std::uint32_t stones, std::uint32_t open, int d, int l, PointList& out) {
    while (open) {
        const int s = std::countr_zero(open);
        open &= open - 1;
        const std::uint32_t window = kWindow << s;
        if (std::popcount(stones & window) != 4) continue;
        const int bit = std::countr_zero(window & ~stones);
        out.Add(RenjuJudge::PointOnLine(d, l, bit - kPad));
    }
}

// A point where the attacker's stone makes a four, with the number of four windows it lies on;
// on one window the five point is known at once: the window's other empty cell.
struct Four {
    std::int16_t point;
    std::int16_t fivePoint;  // -1 unless on one window
    std::uint8_t windows;
};

struct FourList {
    std::array<Four, kPoints> four;
    int count = 0;
};

// The line and position of every point per direction, read on every node.
struct LineIndex {
    std::uint8_t line[kDirections][kPoints];
    std::uint8_t bit[kDirections][kPoints];  // position + kPad
    LineIndex() {
        for (int d = 0; d < kDirections; ++d)
            for (int p = 0; p < kPoints; ++p) {
                line[d][p] = static_cast<std::uint8_t>(RenjuJudge::LineOf(p, d));
                bit[d][p] = static_cast<std::uint8_t>(RenjuJudge::LinePosition(p, d) + kPad);
            }
    }
};

const LineIndex& Lines() {
    static const LineIndex lines;
    return lines;
}

class Search {
public:
    Search(const RenjuJudge& position, int attacker, const VcfLimits& limits)
        : m_board(position),
          m_attacker(attacker),
          m_defender(1 - attacker),
          m_limits(limits),
          m_start(std::chrono::steady_clock::now()),
          m_table(kFirstTableSize) {
        for (int p = 0; p < kPoints; ++p) {
            const char c = m_board.Cell(p / kSize, p % kSize);
            if (c == RenjuJudge::kBlack) m_hash ^= Keys().key[p][0];
            if (c == RenjuJudge::kWhite) m_hash ^= Keys().key[p][1];
        }
    }

    VcfResult Run();

private:
    struct Entry {
        std::uint64_t key = 0;
        int depth = 0;  // refuted with this many attacker moves left (kProven: with any)
    };
    // Most searches end after a few hundred positions; the table grows with the search.
    static constexpr std::size_t kFirstTableSize = 1 << 10;
    static constexpr std::size_t kLastTableSize = 1 << 22;

    static constexpr std::size_t kProbes = 8;

    Entry* Find(std::uint64_t key);
    void Store(std::uint64_t key, int depth);

    bool Attack(int remaining, int forced, int last);
    void Fours(FourList& out, int last) const;
    void FivesThrough(int point, int colour, PointList& out) const;
    void AllFives(int colour, PointList& out) const;
    bool Forbidden(int point) { return m_board.IsForbiddenPoint(point / kSize, point % kSize); }
    void Put(int point, int colour) {
        m_board.SetCell(point / kSize, point % kSize,
                        colour == 0 ? RenjuJudge::kBlack : RenjuJudge::kWhite);
        m_hash ^= Keys().key[point][colour];
    }
    void Take(int point, int colour) {
        m_board.SetCell(point / kSize, point % kSize, RenjuJudge::kEmpty);
        m_hash ^= Keys().key[point][colour];
    }
    void Push(int point, int colour) { m_line.push_back({{point / kSize, point % kSize}, colour}); }
    bool OutOfTime();
    // In whole milliseconds, so that a limit of milliseconds::max() compares without overflow.
    std::chrono::milliseconds Elapsed() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_start);
    }

    RenjuJudge m_board;
    const int m_attacker, m_defender;
    const VcfLimits m_limits;
    const std::chrono::steady_clock::time_point m_start;
    std::vector<Entry> m_table;
    std::size_t m_tableUsed = 0;
    std::uint64_t m_hash = 0;
    std::uint64_t m_nodes = 0;
    bool m_stopped = false;
    bool m_hitLimit = false;  // some node below was cut off by the depth
    std::vector<VcfMove> m_line;
};

// Open addressing over a few neighbouring slots; when they are all taken the shallowest
// refutation gives way.
Search::Entry* Search::Find(std::uint64_t key) {
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t i = 0; i < kProbes; ++i) {
        Entry& e = m_table[(key + i) & mask];
        if (e.key == key) return &e;
        if (e.key == 0) return nullptr;
    }
    return nullptr;
}

void Search::Store(std::uint64_t key, int depth) {
    if (m_tableUsed * 2 > m_table.size() && m_table.size() < kLastTableSize) {
        std::vector<Entry> old(m_table.size() * 2);
        old.swap(m_table);
        m_tableUsed = 0;
        for (const Entry& e : old)
            if (e.key != 0) Store(e.key, e.depth);
    }
    const std::size_t mask = m_table.size() - 1;
    Entry* victim = nullptr;
    for (std::size_t i = 0; i < kProbes; ++i) {
        Entry& e = m_table[(key + i) & mask];
        if (e.key == key || e.key == 0) {
            if (e.key == 0) ++m_tableUsed;
            e = {key, std::max(depth, e.key == key ? e.depth : 0)};
            return;
        }
        if (!victim || e.depth < victim->depth) victim = &e;
    }
    *victim = {key, depth};
}

bool Search::OutOfTime() {
    if (m_limits.maxNodes > 0 && m_nodes > m_limits.maxNodes) return true;
    if (m_limits.stop && m_limits.stop->load(std::memory_order_relaxed)) return true;
    return m_limits.timeLimit.count() > 0 && Elapsed() >= m_limits.timeLimit;
}

void Search::AllFives(int colour, PointList& out) const {
    for (int d = 0; d < kDirections; ++d) {
        for (int l = 0; l < LineCount(d); ++l) {
            const std::uint32_t stones = m_board.LineStones(colour, d, l);
            if (std::popcount(stones) < 4) continue;
            const std::uint32_t open =
                OpenWindows(stones, m_board.LineStops(colour, d, l), colour == 0);
            AddFivePoints(stones, open, d, l, out);
        }
    }
}

// Five points of `colour` whose five runs through `point` (which holds a stone of it).
void Search::FivesThrough(int point, int colour, PointList& out) const {
    const LineIndex& lines = Lines();
    for (int d = 0; d < kDirections; ++d) {
        const int l = lines.line[d][point];
        const int b = lines.bit[d][point];
        const std::uint32_t stones = m_board.LineStones(colour, d, l);
        std::uint32_t open = OpenWindows(stones, m_board.LineStops(colour, d, l), colour == 0);
        open &= kWindow << (b - 4);
        AddFivePoints(stones, open, d, l, out);
    }
}

// Points where an attacker's stone makes a four: on the lines of the attacker's last stone first
// (a winning line mostly builds on it), then on more four windows.
void Search::Fours(FourList& out, int last) const {
    std::array<std::uint8_t, kPoints> windows{};
    std::array<std::int16_t, kPoints> partner;
    out.count = 0;
    for (int d = 0; d < kDirections; ++d) {
        for (int l = 0; l < LineCount(d); ++l) {
            const std::uint32_t stones = m_board.LineStones(m_attacker, d, l);
            if (std::popcount(stones) < 3) continue;
            std::uint32_t open =
                OpenWindows(stones, m_board.LineStops(m_attacker, d, l), m_attacker == 0);
            while (open) {
                const int s = std::countr_zero(open);
                open &= open - 1;
                const std::uint32_t window = kWindow << s;
                const std::uint32_t empty = window & ~stones;
                if (std::popcount(empty) != 2) continue;
                const int a = RenjuJudge::PointOnLine(d, l, std::countr_zero(empty) - kPad);
                const int b = RenjuJudge::PointOnLine(d, l, 31 - std::countl_zero(empty) - kPad);
                for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, a}}) {
                    if (windows[p]++ == 0) {
                        out.four[out.count++] = {static_cast<std::int16_t>(p), 0, 0};
                        partner[p] = static_cast<std::int16_t>(q);
                    }
                }
            }
        }
    }
    std::array<int, kPoints> score;
    for (int i = 0; i < out.count; ++i) {
        Four& f = out.four[i];
        f.windows = windows[f.point];
        f.fivePoint = f.windows == 1 ? partner[f.point] : -1;
        int s = f.windows;
        if (last >= 0) {
            const int dx = f.point / kSize - last / kSize, dy = f.point % kSize - last % kSize;
            const int far = std::max(std::abs(dx), std::abs(dy));
            if (far <= 4 && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))) s += 8;
        }
        score[f.point] = s;
    }
    std::sort(out.four.begin(), out.four.begin() + out.count, [&](const Four& a, const Four& b) {
        return score[a.point] != score[b.point] ? score[a.point] > score[b.point]
                                                : a.point < b.point;
    });
}

// The attacker is to move with no five of its own; `forced` is the defender's one five point,
// which the attacker must take, or -1.
bool Search::Attack(int remaining, int forced, int last) {
    if ((m_nodes++ & 255) == 0 && OutOfTime()) m_stopped = true;
    if (m_stopped) return false;
    if (remaining < 2) {  // no room for a four and the five after it
        m_hitLimit = true;
        return false;
    }
    if (const Entry* entry = Find(m_hash); entry && entry->depth >= remaining) {
        if (entry->depth != kProven) m_hitLimit = true;
        return false;
    }
    const bool outerHit = m_hitLimit;
    m_hitLimit = false;

    FourList candidates;
    if (forced >= 0)
        candidates.four[candidates.count++] = {static_cast<std::int16_t>(forced), -1, 0};
    else
        Fours(candidates, last);
    const bool lastFour = remaining == 2;
    for (int i = 0; i < candidates.count; ++i) {
        const Four& four = candidates.four[i];
        const int p = four.point;
        // With one five point, black's four is blocked for sure: no win with the last four.
        if (lastFour && four.windows == 1 && m_defender == 1) {
            m_hitLimit = true;
            continue;
        }
        if (m_attacker == 0 && Forbidden(p)) continue;
        Put(p, m_attacker);
        PointList fives;
        if (four.fivePoint >= 0)
            fives.Add(four.fivePoint);
        else
            FivesThrough(p, m_attacker, fives);
        if (fives.count == 0) {
            Take(p, m_attacker);
            continue;
        }
        const int block = fives.point[0];
        if (fives.count >= 2 || (m_defender == 0 && Forbidden(block))) {
            Push(p, m_attacker);
            Push(block, m_attacker);
            return true;
        }
        if (lastFour) {
            m_hitLimit = true;
            Take(p, m_attacker);
            continue;
        }
        Put(block, m_defender);
        PointList threats;
        FivesThrough(block, m_defender, threats);
        // Two fives of the defender's cannot both be blocked, and the attacker has none.
        if (threats.count < 2) {
            Push(p, m_attacker);
            Push(block, m_defender);
            if (Attack(remaining - 1, threats.count == 1 ? threats.point[0] : -1, p)) return true;
            m_line.resize(m_line.size() - 2);
        }
        Take(block, m_defender);
        Take(p, m_attacker);
        if (m_stopped) return false;
    }
    if (!m_stopped) Store(m_hash, m_hitLimit ? remaining : kProven);
    m_hitLimit = outerHit || m_hitLimit;
    return false;
}

VcfResult Search::Run() {
    VcfResult result;
    PointList own, threats;
    AllFives(m_attacker, own);
    AllFives(m_defender, threats);
    if (own.count > 0) {
        Push(own.point[0], m_attacker);
        result.outcome = VcfOutcome::Found;
    } else if (threats.count < 2) {
        const int forced = threats.count == 1 ? threats.point[0] : -1;
        const int most = m_limits.maxFours + 1;
        for (int moves = 2, step = 1; moves <= most;
             moves = moves == most ? most + 1 : std::min(most, moves + step)) {
            // Past the budget the depth grows by half at a time: a line a little longer than
            // the shortest, without the cost of searching the whole bound at once.
            if (Elapsed() > m_limits.shortestWithin) step = std::max(2, moves / 2);
            m_hitLimit = false;
            if (Attack(moves, forced, -1)) {
                result.outcome = VcfOutcome::Found;
                break;
            }
            if (m_stopped) {
                result.outcome = VcfOutcome::Stopped;
                break;
            }
            if (!m_hitLimit) break;  // the whole tree was seen: no longer line exists either
        }
    }
    if (result.outcome == VcfOutcome::Found) {
        result.moves = m_line;
        result.fours = static_cast<int>(std::count_if(
                           m_line.begin(), m_line.end(),
                           [&](const VcfMove& m) { return m.colour == m_attacker; })) -
                       1;
    }
    result.nodes = m_nodes;
    return result;
}

}  // namespace

VcfResult SolveVcf(const RenjuJudge& position, int attacker, const VcfLimits& limits) {
    if (attacker != 0 && attacker != 1) return {};
    return Search(position, attacker, limits).Run();
}
