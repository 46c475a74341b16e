// Parsing and formatting of the board's texts.
#include "core/board/MoveCode.h"

#include <cstdio>

std::optional<BoardMove> ParseMoveCode(std::string_view code) {
    if (code.size() != 3 || (code[0] != '0' && code[0] != '1') || !IsPointLetter(code[1]) ||
        !IsPointLetter(code[2])) {
        return std::nullopt;
    }
    // Row letters count from the bottom, y from the top: in "1AO" the O is 79, so y is 80 - 79 =
    // 1, the top row.
    return BoardMove{ColumnOfLetter(code[1]), RowOfLetter(code[2]), code[0] - '0'};
}

// Coordinates are not range-checked: a move of {0, 0, 0} gives "0@P", which ParseMoveCode refuses.
std::string MoveCodeOf(const BoardMove& move) {
    return {static_cast<char>('0' + move.colour), ColumnLetter(move.x), RowLetter(move.y)};
}

std::optional<MarkRecord> ParseMarkRecord(std::string_view record) {
    if (record.size() != 6) return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        if (record[i] < '0' || record[i] > '9') return std::nullopt;
    }
    // All three are digits by now, so the number lies in 0..999; "225" passes the next test, "226"
    // fails it.
    const int number = (record[0] - '0') * 100 + (record[1] - '0') * 10 + (record[2] - '0');
    if (number > kMaxMoves || !IsPointLetter(record[3]) || !IsPointLetter(record[4]) ||
        !IsMarkLetter(record[5])) {
        return std::nullopt;
    }
    return MarkRecord{number, ColumnOfLetter(record[3]), RowOfLetter(record[4]), record[5]};
}

std::string MarkRecordOf(const MarkRecord& mark) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d%c%c%c", mark.number, ColumnLetter(mark.x),
                  RowLetter(mark.y), mark.letter);
    return buf;
}

std::string MakeLoadString(int count, std::string_view codes) {
    char buf[16];
    // The width is a minimum: 5 gives "005", while a count above 999 would take more than three
    // digits.
    std::snprintf(buf, sizeof buf, "%03d", count);
    return std::string(buf) + std::string(codes);
}
