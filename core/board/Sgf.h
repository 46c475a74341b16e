// SGF game records on bytes: the writer of the saved position (GBK) and the reader that takes the
// main line of a file written by any program, or says why the shared board cannot hold it.
#pragma once

#include <string>
#include <string_view>

#include "core/board/MoveList.h"

struct SgfDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The whole file for the first m_current moves of `list`, dated `date` (local time of saving).
std::string WriteSgf(const MoveList& list, const SgfDate& date);

// The name to save under: ".sgf" is appended unless the name already ends in it (any case).
std::string WithSgfExtension(std::string_view path);

// Why a file cannot go onto the board. The board holds one game of at most 225 stones from the
// empty 15 x 15 board, so set-up stones, passes and other boards are refused, not bent to fit.
enum class SgfRefusal {
    None,
    NoMoves,         // nothing that reads as a move, or not an SGF file at all
    BoardSize,       // SZ names another board, or (no SZ) the moves reach beyond a..o
    OffBoard,        // SZ[15], yet a move lies beyond a..o
    SetupStones,     // AB, AW or AE on the main line
    Pass,            // an empty move value or "tt"
    UnreadableMove,  // a move value that is no pair of letters
    TooManyMoves,    // more than 225 moves
    RepeatedPoint,   // a move on a point that a move before it on the line took
};

struct SgfGame {
    SgfRefusal refusal = SgfRefusal::None;
    // "%03d" count + move codes; empty when refused.
    std::string loadString;
    // The move (1-based) a refusal is about: OffBoard, Pass, UnreadableMove, RepeatedPoint.
    int moveNumber = 0;
    // The size an SZ refusal names; 0 when SZ was absent or unreadable.
    int columns = 0;
    int rows = 0;

    bool IsRead() const { return refusal == SgfRefusal::None; }
};

// Reads the main line (the first variation at every branch) of the first game of a file of any
// FF version: UTF-8 with or without a byte-order mark, GBK or GB2312, or UTF-16. Never throws,
// never recurses, linear in the file's size.
SgfGame ReadSgf(std::string_view fileBytes);

// One sentence (UTF-8, no closing punctuation) that tells the user why `game` was refused.
std::string SgfRefusalText(const SgfGame& game);
