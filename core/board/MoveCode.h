// The board's texts: points as letter pairs, move codes ("0HH"), mark records ("005HHA") and
// load strings ("002" + codes), shared by messages, course records and SGF files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One stone: x column 1..15 from the left, y row 1..15 from the top, colour 0 black, 1 white.
// A zero coordinate marks an entry that stands for no point.
struct BoardMove {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t colour = 0;
    bool operator==(const BoardMove&) const = default;
};

inline constexpr int kBoardSize = 15;
inline constexpr int kMaxMoves = kBoardSize * kBoardSize;

// Column letter "A".."O" from the left, row letter "A".."O" from the bottom.
inline char ColumnLetter(int x) { return static_cast<char>('A' + x - 1); }
inline char RowLetter(int y) { return static_cast<char>('A' + 15 - y); }
inline int ColumnOfLetter(char c) { return c - 'A' + 1; }
inline int RowOfLetter(char c) { return 80 - c; }
inline bool IsPointLetter(char c) { return c >= 'A' && c <= 'O'; }
// The row number people read: 1 at the bottom.
inline int RowNumber(int y) { return 16 - y; }

// "0HH" -> {8, 8, 0}; nullopt unless exactly three characters in range.
std::optional<BoardMove> ParseMoveCode(std::string_view code);
std::string MoveCodeOf(const BoardMove& move);

struct MarkRecord {
    int number = 0;    // the move number it belongs to, 0..225
    int x = 0, y = 0;  // the point, 1..15
    char letter = ' ';  // 'A'..'Z', or a blank for "no mark"
};

inline bool IsMarkLetter(char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }
// "005HHA" -> {5, 8, 8, 'A'}; nullopt unless six characters: three digits up to 225, two point
// letters and a mark letter or blank.
std::optional<MarkRecord> ParseMarkRecord(std::string_view record);
std::string MarkRecordOf(const MarkRecord& mark);

// "%03d" of the count followed by the codes.
std::string MakeLoadString(int count, std::string_view codes);
