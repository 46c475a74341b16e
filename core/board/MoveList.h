// One game in move order with the position shown and the board marks: the shared game and the
// private analysis copy of a board are each one MoveList.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/board/MoveCode.h"

struct MoveList {
    std::array<BoardMove, kMaxMoves> m_moves{};  // move k is m_moves[k - 1]
    std::int32_t m_total = 0;                    // moves stored
    std::int32_t m_current = 0;                  // moves shown, 0..m_total
    std::string m_marks;  // six-byte mark records, in the order they were added

    // Stores `move` after the shown position, dropping what was stored beyond it. False (and
    // nothing changes) when the list already shows as many moves as the board has points.
    bool AppendAtCurrent(const BoardMove& move);

    // The last shown move, or nullptr when none is shown.
    const BoardMove* LastShown() const {
        return m_current > 0 ? &m_moves[m_current - 1] : nullptr;
    }
    // True when one of the first `m_current` moves stands on (x, y).
    bool IsShownStone(int x, int y) const;

    // Calls f(x, y, letter) for every mark record numbered `number`, in the order of m_marks.
    template <class F>
    void ForEachMarkOf(int number, F&& f) const {
        for (std::size_t i = 0; i + 6 <= m_marks.size(); i += 6) {
            if (MarkNumberAt(i) == number) {
                f(ColumnOfLetter(m_marks[i + 3]), RowOfLetter(m_marks[i + 4]), m_marks[i + 5]);
            }
        }
    }
    // The board's mark rule: sets, changes or (blank letter) deletes the record of the same move
    // number and point; a shown stone on the point refuses any mark, a blank never adds one.
    // True when m_marks changed; an invalid record changes nothing.
    bool SetMark(std::string_view record);
    // The rule for marks kept for later: an existing record of the same move and point is never
    // replaced, a blank letter deletes it. No point check.
    void StoreMark(std::string_view record);
    // Deletes every mark record numbered `number`.
    void RemoveMarksOf(int number);
    // Offset of the record with the same number and point as `record` (its first five bytes),
    // or npos.
    std::size_t FindMark(std::string_view record) const;

private:
    int MarkNumberAt(std::size_t i) const {
        return (m_marks[i] - '0') * 100 + (m_marks[i + 1] - '0') * 10 + (m_marks[i + 2] - '0');
    }
};
