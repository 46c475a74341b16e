// A found line of fours on the analysis copy: numbered marks on its points while the copy shows
// the position it was found in, or that position with the line played part of the way.
#pragma once

#include <vector>

#include "core/board/BoardSymmetry.h"
#include "core/board/MoveCode.h"
#include "core/board/MoveList.h"
#include "core/board/VcfSolver.h"

class VcfMarks {
public:
    VcfMarks() = default;
    // The line for the position `list` shows now.
    VcfMarks(const MoveList& list, const std::vector<VcfMove>& line);

    bool Empty() const { return m_line.empty(); }
    const std::vector<BoardMove>& Line() const { return m_line; }
    // How many moves of the line `list` shows after the position it was found in; -1 when the
    // list shows another position (the marks are hidden then).
    int Played(const MoveList& list) const;
    // The line's next move for `list`, or nullptr when it is played out or does not apply.
    const BoardMove* Next(const MoveList& list) const;
    // Follows a rotation or reflection of the list it belongs to.
    void Transform(const BoardSymmetry& symmetry);

private:
    std::vector<BoardMove> m_position;  // the shown moves of the list when the line was found
    std::vector<BoardMove> m_line;      // 1..15 coordinates, in order of play
};
