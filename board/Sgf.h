// SGF game records on GBK bytes: the writer of the saved position and the tolerant reader that
// turns a file's move properties into a load string.
#pragma once

#include <string>
#include <string_view>

#include "board/MoveList.h"

struct SgfDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// The whole file for the first m_current moves of `list`, dated `date` (local time of saving).
std::string WriteSgf(const MoveList& list, const SgfDate& date);

// The name to save under: ".sgf" is appended unless the name already ends in it (any case).
std::string WithSgfExtension(std::string_view path);

// The load string ("%03d" count + move codes) of a file's ";B[..]" and ";W[..]" properties, at
// most 225 moves; "000" when the file does not say "FF[4]".
std::string ReadSgf(std::string_view fileBytes);
