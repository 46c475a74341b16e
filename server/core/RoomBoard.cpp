// The server's copy of a room's board; its rules follow the clients' move list exactly.
#include "server/core/RoomBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Holds a room's moves, how many of them are shown, and marks tied to move numbers. A move is
// three bytes, '0' or '1' and then column and row from A to O; a mark is a three-digit move
// number, column, row, and a letter or a blank. Stepping changes only m_current, so later moves
// stay until Play cuts them off. Load and Restore check their input before replacing anything, and
// Decode goes through Restore, so decoded boards meet the same rules.
bool RoomBoard::ValidMove(std::string_view c) {
    return c.size() == 3 && (c[0] == '0' || c[0] == '1') && c[1] >= 'A' && c[1] <= 'O' &&
           c[2] >= 'A' && c[2] <= 'O';
}

bool RoomBoard::ValidMark(std::string_view r) {
    if (r.size() != 6) return false;
    for (int i = 0; i < 3; ++i)
        if (r[i] < '0' || r[i] > '9') return false;
    // The copy gives atoi the terminating zero that a string_view does not promise. "000" passes,
    // as only the upper limit is tested.
    if (std::atoi(std::string(r.substr(0, 3)).c_str()) > kMaxMoves) return false;
    return r[3] >= 'A' && r[3] <= 'O' && r[4] >= 'A' && r[4] <= 'O' &&
           (r[5] == ' ' || (r[5] >= 'A' && r[5] <= 'Z'));
}

std::string RoomBoard::MoveText() const {
    std::string s;
    s.reserve(m_moves.size() * 3);
    for (const auto& m : m_moves) s += m;
    return s;
}

bool RoomBoard::Occupied(char column, char row) const {
    // Only the moves shown count, so a point taken by a later move in the list is free to play on.
    for (int i = 0; i < m_current; ++i)
        if (m_moves[i][1] == column && m_moves[i][2] == row) return true;
    return false;
}

bool RoomBoard::Load(std::string_view moves) {
    if (moves.size() % 3 != 0 || moves.size() / 3 > kMaxMoves) return false;
    std::vector<std::string> loaded;
    for (size_t i = 0; i < moves.size(); i += 3) {
        const std::string_view code = moves.substr(i, 3);
        if (!ValidMove(code)) return false;
        // No point may occur twice in the whole list, whatever the first byte of the moves.
        for (const auto& m : loaded)
            if (m[1] == code[1] && m[2] == code[2]) return false;
        loaded.emplace_back(code);
    }
    m_moves = std::move(loaded);
    m_current = Total();
    m_marks.clear();
    return true;
}

bool RoomBoard::Play(std::string_view code) {
    if (!ValidMove(code) || Occupied(code[1], code[2]) || m_current >= kMaxMoves) return false;
    // Playing from an earlier position drops what came after it: with 10 moves and m_current at 4,
    // four remain and the new one is number 5.
    m_moves.resize(m_current);
    m_moves.emplace_back(code);
    ++m_current;
    // Marks of an abandoned continuation at this move number go, as on every client.
    char number[16];
    std::snprintf(number, sizeof number, "%03d", m_current);
    std::erase_if(m_marks, [&](const std::string& m) { return m.compare(0, 3, number) == 0; });
    return true;
}

void RoomBoard::Clear() {
    m_moves.clear();
    m_current = 0;
    m_marks.clear();
}

void RoomBoard::GoBack() {
    // The first move stays shown: 1 does not become 0.
    if (m_current >= 2) --m_current;
}

void RoomBoard::GoForward() {
    if (m_current < Total()) ++m_current;
}

void RoomBoard::GoFirst() {
    if (Total() > 0) m_current = 1;
}

void RoomBoard::GoLast() { m_current = Total(); }

void RoomBoard::JumpTo(int n) {
    // Numbers outside the list go to its ends: with 10 moves, 0 shows move 1 and 15 shows move 10.
    // An empty board stays at 0.
    if (n <= 1)
        GoFirst();
    else if (n < Total())
        m_current = n;
    else
        GoLast();
}

bool RoomBoard::Mark(std::string_view r) {
    if (!ValidMark(r)) return false;
    const int number = std::atoi(std::string(r.substr(0, 3)).c_str());
    const bool blank = r[5] == ' ';
    auto same = std::find_if(m_marks.begin(), m_marks.end(), [&](const std::string& m) {
        // Number, column and row identify a mark; the sixth byte is its letter.
        return m.compare(0, 5, r.substr(0, 5)) == 0;
    });
    if (number == m_current) {
        // Shown at once: a stone under it keeps it off, a new letter replaces the old one.
        if (Occupied(r[3], r[4])) return true;
        if (same != m_marks.end()) {
            if (blank)
                m_marks.erase(same);
            else
                *same = std::string(r);
            return true;
        }
    } else if (same != m_marks.end()) {
        // Stored for later: only a removal changes an existing mark.
        if (blank) m_marks.erase(same);
        return true;
    }
    // Removing a mark that is not there counts as success, and no blank is stored below.
    if (blank) return true;
    // The limit concerns new marks only; replacing or removing one has returned already.
    if (static_cast<int>(m_marks.size()) >= kMaxMarks) return false;
    m_marks.emplace_back(r);
    return true;
}

bool RoomBoard::Restore(std::string_view moves, int current, std::vector<std::string> marks) {
    RoomBoard b;
    if (!b.Load(moves) || current < 0 || current > b.Total() ||
        static_cast<int>(marks.size()) > kMaxMarks ||
        !std::all_of(marks.begin(), marks.end(), [](const std::string& m) { return ValidMark(m); }))
        return false;
    // Load has set m_current to the end and emptied the marks, so both are filled in after it.
    b.m_current = current;
    b.m_marks = std::move(marks);
    *this = std::move(b);
    return true;
}

void RoomBoard::Encode(std::string& out) const {
    ByteLayout::PutText(out, MoveText());
    ByteLayout::PutInt(out, m_current);
    ByteLayout::PutTexts(out, m_marks);
}

bool RoomBoard::Decode(ByteLayout::Reader& in) {
    std::string moves;
    int current = 0;
    std::vector<std::string> marks;
    return in.TakeText(&moves) && in.TakeInt(&current) && in.TakeTexts(&marks) &&
           Restore(moves, current, std::move(marks));
}
