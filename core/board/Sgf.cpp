// SGF writing, and reading the main line of files from any program.
#include "core/board/Sgf.h"

#include <cstdio>

#include "BoardTextsGbk.h"
#include "core/board/SgfTree.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Header lines 1 to 6: the notice of line 4 asks readers to keep it when passing the record on.
std::string Header() {
    // GM[4] is Renju; the texts are GBK, which CA names by its older standard's name so that
    // readers that know only that one still read them (GBK extends it).
    return "(;\r\nGM[4]FF[4]CA[GB2312]AP[Tessary]\r\nUS[" + std::string(BoardTexts::kSgfSavedBy) +
           "]\r\nCP[\r\n   " + std::string(BoardTexts::kSgfNotice) + "]\r\nPC[Vorel]\r\nSZ[15]\r\n";
}
constexpr int kMovesPerLine = 12;

// Only ASCII capitals change, whatever the locale; other bytes pass through as they are.
char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string WriteSgf(const MoveList& list, const SgfDate& date) {
    std::string out = Header();
    char line[64];
    std::snprintf(line, sizeof line, BoardTexts::kSgfDate.data(), date.year, date.month, date.day);
    out += "DT[";
    out += line;
    out += "]";
    out += kCrLf;
    // Moves after m_current stay out of the file.
    for (int i = 0; i < list.m_current; ++i) {
        const BoardMove& m = list.m_moves[i];
        out += ';';
        // Colour 1 is white and any other value black, the same coding the reader gives W and B.
        out += m.colour == 1 ? 'W' : 'B';
        out += '[';
        // Coordinates count from 1, so (1, 1) becomes "aa", (8, 8) "hh" and (15, 15) "oo". A move
        // outside the board becomes "tt", which the reader takes for a pass, and it refuses a main
        // line that holds one.
        if (m.x >= 1 && m.x <= kBoardSize && m.y >= 1 && m.y <= kBoardSize) {
            out += static_cast<char>('a' + m.x - 1);
            out += static_cast<char>('a' + m.y - 1);
        } else {
            out += "tt";
        }
        out += ']';
        // The break follows moves 12, 24 and so on, so a line never splits a move.
        if ((i + 1) % kMovesPerLine == 0) out += kCrLf;
    }
    out += kCrLf;
    // The last ";" opens a node without properties, which the reader skips.
    out += ";)";
    return out;
}

std::string WithSgfExtension(std::string_view path) {
    std::string name(path);
    // The length test comes first because size() - 4 would wrap round on a shorter name. "a.SGF"
    // stays as it is, "game.txt" becomes "game.txt.sgf".
    bool hasExtension = name.size() >= 4;
    if (hasExtension) {
        std::string_view tail = std::string_view(name).substr(name.size() - 4);
        hasExtension = tail[0] == '.' && ToLower(tail[1]) == 's' && ToLower(tail[2]) == 'g' &&
                       ToLower(tail[3]) == 'f';
    }
    if (!hasExtension) name += ".sgf";
    return name;
}

// No decoder is passed: the tree with its texts is dropped here, and moves are read from ASCII
// letters alone.
SgfGame ReadSgf(std::string_view fileBytes) { return ReadSgfTree(fileBytes).game; }

std::string SgfRefusalText(const SgfGame& game) {
    const std::string n = std::to_string(game.moveNumber);
    switch (game.refusal) {
        case SgfRefusal::None:
            return {};
        case SgfRefusal::NoMoves:
            return "文件中没有可以读取的棋步";
        case SgfRefusal::BoardSize:
            // SZ[19] gives "19 x 19". Both numbers are 0 when moves beyond "o" caused the refusal
            // without an SZ, and then the general sentence below serves.
            if (game.columns > 0 && game.rows > 0) {
                return "这是 " + std::to_string(game.columns) + " x " + std::to_string(game.rows) +
                       " 路棋盘的棋谱，只能打开 15 x 15 路棋盘的棋谱";
            }
            return "这份棋谱不是 15 x 15 路棋盘的棋谱，只能打开 15 x 15 路棋盘的棋谱";
        case SgfRefusal::OffBoard:
            return "第 " + n + " 手不在 15 x 15 路棋盘上";
        case SgfRefusal::SetupStones:
            return "棋谱从摆好的棋子 (AB/AW/AE) 开始，棋盘只能从空棋盘开始摆棋";
        case SgfRefusal::Pass:
            return "第 " + n + " 手是弃权 (pass)，棋盘上无法摆出这样的对局";
        case SgfRefusal::UnreadableMove:
            return "第 " + n + " 手的坐标无法读取";
        case SgfRefusal::TooManyMoves:
            return "棋谱超过 225 手，15 x 15 路棋盘放不下";
        case SgfRefusal::RepeatedPoint:
            return "第 " + n + " 手落在前面已有棋子的点上，这不是一盘连珠对局";
    }
    return {};
}
