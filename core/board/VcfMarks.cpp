// The marks belong to one position: any other move, earlier step or rotation of the list that
// is not followed here hides them.
#include "core/board/VcfMarks.h"

VcfMarks::VcfMarks(const MoveList& list, const std::vector<VcfMove>& line) {
    m_position.assign(list.m_moves.begin(), list.m_moves.begin() + list.m_current);
    for (const VcfMove& m : line) m_line.push_back({m.point.x + 1, m.point.y + 1, m.colour});
}

int VcfMarks::Played(const MoveList& list) const {
    if (m_line.empty()) return -1;
    const int base = static_cast<int>(m_position.size());
    const int played = list.m_current - base;
    if (played < 0 || played > static_cast<int>(m_line.size())) return -1;
    for (int i = 0; i < base; ++i)
        if (!(list.m_moves[i] == m_position[i])) return -1;
    for (int i = 0; i < played; ++i)
        if (!(list.m_moves[base + i] == m_line[i])) return -1;
    return played;
}

const BoardMove* VcfMarks::Next(const MoveList& list) const {
    const int played = Played(list);
    if (played < 0 || played >= static_cast<int>(m_line.size())) return nullptr;
    return &m_line[played];
}

void VcfMarks::Transform(const BoardSymmetry& symmetry) {
    for (BoardMove& m : m_position) m = symmetry.Apply(m);
    for (BoardMove& m : m_line) m = symmetry.Apply(m);
}
