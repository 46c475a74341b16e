// The eight symmetries of the square board (quarter turns and mirror images) and what they do to
// points, move lists with their marks and found lines: studying a position turned or reflected.
#pragma once

#include <array>

#include "core/board/MoveCode.h"
#include "core/board/MoveList.h"

class BoardSymmetry {
public:
    BoardSymmetry() = default;  // leaves every point where it is
    static BoardSymmetry QuarterTurnClockwise();
    static BoardSymmetry MirrorLeftRight();
    static BoardSymmetry MirrorTopBottom();
    // Each once, the identity first.
    static std::array<BoardSymmetry, 8> All();

    // This symmetry, then `next`.
    BoardSymmetry Then(const BoardSymmetry& next) const;
    BoardSymmetry Inverse() const;
    bool IsIdentity() const { return *this == BoardSymmetry(); }

    // Points 1..15 each; a point off the board (a zero coordinate) stays as it is.
    BoardMove Apply(const BoardMove& move) const;
    bool operator==(const BoardSymmetry&) const = default;

private:
    // (u, v) = (x - 8, y - 8) becomes (a u + b v, c u + d v).
    int m_a = 1, m_b = 0, m_c = 0, m_d = 1;
};

// Moves every stored move and every mark record's point; counters and letters stay.
void TransformMoveList(MoveList& list, const BoardSymmetry& symmetry);
