// The shared board of one room as the server keeps it: the moves, the position shown and the
// marks, changed the same way every client changes its copy so that a fresh [200] matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/core/ByteLayout.h"

class RoomBoard {
public:
    static constexpr int kMaxMoves = 225;
    static constexpr int kMaxMarks = 100;

    int Total() const { return static_cast<int>(m_moves.size()); }
    int Current() const { return m_current; }
    // The moves as concatenated three-byte codes, and the marks as six-byte records.
    std::string MoveText() const;
    const std::vector<std::string>& Marks() const { return m_marks; }

    static bool ValidMove(std::string_view code);
    static bool ValidMark(std::string_view record);

    // Each returns false (and changes nothing) for a request that the board refuses: a malformed
    // code, a stone on an occupied point, more than 225 moves.
    bool Load(std::string_view moves);  // concatenated codes, replacing the game
    bool Play(std::string_view code);
    void Clear();
    void GoBack();
    void GoForward();
    void GoFirst();
    void GoLast();
    void JumpTo(int n);
    bool Mark(std::string_view record);
    // The board exactly as another node held it: its moves, position shown and marks.
    bool Restore(std::string_view moves, int current, std::vector<std::string> marks);

    bool operator==(const RoomBoard&) const = default;
    // Moves, position shown and marks as bytes; Decode takes them back, false (changing
    // nothing) for bytes that are no board.
    void Encode(std::string& out) const;
    bool Decode(ByteLayout::Reader& in);

private:
    bool Occupied(char column, char row) const;

    std::vector<std::string> m_moves;
    int m_current = 0;
    std::vector<std::string> m_marks;
};
