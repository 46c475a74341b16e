// Storage rules of a move list and its marks.
#include "core/board/MoveList.h"

bool MoveList::AppendAtCurrent(const BoardMove& move) {
    if (m_current >= kMaxMoves) return false;
    // Move k sits at index k - 1, so m_current is already the slot of the next move; setting
    // m_total to it afterwards drops later moves without clearing their entries.
    m_moves[m_current] = move;
    m_current += 1;
    m_total = m_current;
    return true;
}

bool MoveList::IsShownStone(int x, int y) const {
    for (int i = 0; i < m_current; ++i) {
        if (m_moves[i].x == x && m_moves[i].y == y) return true;
    }
    return false;
}

void MoveList::RemoveMarksOf(int number) {
    std::string kept;
    kept.reserve(m_marks.size());
    std::size_t i = 0;
    for (; i + 6 <= m_marks.size(); i += 6) {
        if (MarkNumberAt(i) != number) kept.append(m_marks, i, 6);
    }
    // A tail shorter than six bytes is no whole record and is carried over unchanged.
    kept.append(m_marks, i);
    m_marks = std::move(kept);
}

std::size_t MoveList::FindMark(std::string_view record) const {
    for (std::size_t i = 0; i + 6 <= m_marks.size(); i += 6) {
        // The sixth byte, the letter, is left out, so "005HHB" finds a stored "005HHA".
        if (std::string_view(m_marks).substr(i, 5) == record.substr(0, 5)) return i;
    }
    return std::string::npos;
}

bool MoveList::SetMark(std::string_view record) {
    const std::optional<MarkRecord> mark = ParseMarkRecord(record);
    if (!mark || IsShownStone(mark->x, mark->y)) return false;
    const std::size_t at = FindMark(record);
    if (at == std::string::npos) {
        if (mark->letter == ' ') return false;
        m_marks.append(record);
        return true;
    }
    if (std::string_view(m_marks).substr(at, 6) == record) return false;
    if (mark->letter == ' ') {
        m_marks.erase(at, 6);
    } else {
        // Overwriting in place keeps the record's spot in the order of m_marks.
        m_marks.replace(at, 6, record);
    }
    return true;
}

void MoveList::StoreMark(std::string_view record) {
    const std::optional<MarkRecord> mark = ParseMarkRecord(record);
    if (!mark) return;
    const std::size_t at = FindMark(record);
    if (at != std::string::npos) {
        // With "005HHA" stored, "005HHB" changes nothing here, while SetMark can turn the A into
        // B; only a blank acts on an existing record.
        if (mark->letter == ' ') m_marks.erase(at, 6);
    } else if (mark->letter != ' ') {
        m_marks.append(record);
    }
}
