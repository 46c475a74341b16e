// Symmetries as signed permutation matrices about the centre point H8.
#include "core/board/BoardSymmetry.h"

namespace {

// Turns and mirrors points by multiplying their offset from the centre with a small integer
// matrix. The factories set the matrix, Then and Inverse derive further ones, and Apply uses it on
// one point. TransformMoveList passes each stored move and mark through Apply, while points off
// the board come back unchanged.
bool OnBoard(const BoardMove& m) {
    return m.x >= 1 && m.x <= kBoardSize && m.y >= 1 && m.y <= kBoardSize;
}

}  // namespace

BoardSymmetry BoardSymmetry::QuarterTurnClockwise() {
    // Rows grow downwards: the right-hand side turns to the bottom.
    BoardSymmetry s;
    s.m_a = 0, s.m_b = -1, s.m_c = 1, s.m_d = 0;
    return s;
}

BoardSymmetry BoardSymmetry::MirrorLeftRight() {
    BoardSymmetry s;
    s.m_a = -1;
    return s;
}

BoardSymmetry BoardSymmetry::MirrorTopBottom() {
    BoardSymmetry s;
    s.m_d = -1;
    return s;
}

// The four turns fill slots 0 to 3, and each turn followed by a left-right mirror fills slots 4 to
// 7.
std::array<BoardSymmetry, 8> BoardSymmetry::All() {
    std::array<BoardSymmetry, 8> all;
    BoardSymmetry turn;
    for (int i = 0; i < 4; ++i) {
        all[i] = turn;
        all[i + 4] = turn.Then(MirrorLeftRight());
        turn = turn.Then(QuarterTurnClockwise());
    }
    return all;
}

// Matrix product with `next` on the left, because this symmetry acts on the point first. Swapping
// the factors would give another symmetry for a turn combined with a mirror.
BoardSymmetry BoardSymmetry::Then(const BoardSymmetry& next) const {
    BoardSymmetry s;
    s.m_a = next.m_a * m_a + next.m_b * m_c;
    s.m_b = next.m_a * m_b + next.m_b * m_d;
    s.m_c = next.m_c * m_a + next.m_d * m_c;
    s.m_d = next.m_c * m_b + next.m_d * m_d;
    return s;
}

BoardSymmetry BoardSymmetry::Inverse() const {
    // Orthogonal: the inverse is the transpose.
    BoardSymmetry s;
    s.m_a = m_a, s.m_b = m_c, s.m_c = m_b, s.m_d = m_d;
    return s;
}

BoardMove BoardSymmetry::Apply(const BoardMove& move) const {
    if (!OnBoard(move)) return move;
    const int u = move.x - 8, v = move.y - 8;
    return {8 + m_a * u + m_b * v, 8 + m_c * u + m_d * v, move.colour};
}

void TransformMoveList(MoveList& list, const BoardSymmetry& symmetry) {
    for (int i = 0; i < list.m_total; ++i) list.m_moves[i] = symmetry.Apply(list.m_moves[i]);
    std::string marks;
    for (std::size_t i = 0; i + 6 <= list.m_marks.size(); i += 6) {
        std::optional<MarkRecord> mark =
            ParseMarkRecord(std::string_view(list.m_marks).substr(i, 6));
        if (mark) {
            const BoardMove p = symmetry.Apply({mark->x, mark->y, 0});
            mark->x = p.x;
            mark->y = p.y;
            marks += MarkRecordOf(*mark);
        } else {
            // A record that does not parse is copied as it is.
            marks += list.m_marks.substr(i, 6);
        }
    }
    list.m_marks = marks;
}
