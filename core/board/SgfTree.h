// SGF files as game trees: the reader keeps variations, comments, node names, labels and the
// game's information; the writer writes them back. One reader serves the tree and the shared
// board's main line (ReadSgf).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/board/GameTree.h"
#include "core/board/Sgf.h"

// Turns the texts of a GBK file into UTF-8; the core holds no codec of its own.
using SgfTextDecoder = std::function<std::string(std::string_view gbk)>;

struct SgfTreeRead {
    // The main line's load string, or the refusal, exactly as ReadSgf gives them.
    SgfGame game;
    // Empty (the root alone) when refused; shown at the end of its main line.
    GameTree tree;
    // Variations off the main line that hold what a board cannot (set-up stones, passes, moves
    // off the board or past 225): each is left out from that node on.
    int cutBranches = 0;
};

// Reads the first game of a file in any encoding ReadSgf reads. A node without a move joins the
// node before it (its comment appended on a new line). Without a decoder the texts of a GBK
// file stay GBK bytes. Never recurses; linear in the file's size.
SgfTreeRead ReadSgfTree(std::string_view fileBytes, const SgfTextDecoder& gbkToUtf8 = {});

// The whole tree as a file. A plain line of moves, with no information but a date of the form
// WriteSgf writes (or none, when `dateWhenNone` is given), is written by WriteSgf, byte for
// byte as before; anything else in UTF-8 with CA[UTF-8], the same header, every variation and
// text. Reading the result gives the same game (GameTree::SameGame).
std::string WriteSgfTree(const GameTree& tree, const std::optional<SgfDate>& dateWhenNone);

// The date as WriteSgf writes it (UTF-8), and its reading; nullopt unless `text` is exactly that.
std::string SgfDateText(const SgfDate& date);
std::optional<SgfDate> ParseSgfDateText(std::string_view text);
