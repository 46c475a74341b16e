// SGF writing and scanning.
#include "board/Sgf.h"

#include <cstdio>

#include "net/ProtocolMessage.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
// Header lines 1 to 6. Line 3 reads US[保存自Vorel服务器]; the notice of line 4 reads
// 本棋谱由Vorel服务提供，转载时请保留此声明。 ("record from the Vorel service; keep this notice
// when passing it on").
constexpr std::string_view kHeader =
    "(;\r\n"
    "GM[5]FF[4]AP[Tessary]\r\n"
    "US[\xB1\xA3\xB4\xE6\xD7\xD4Vorel\xB7\xFE\xCE\xF1\xC6\xF7]\r\n"
    "CP[\r\n"
    "   \xB1\xBE\xC6\xE5\xC6\xD7\xD3\xC9Vorel\xB7\xFE\xCE\xF1\xCC\xE1\xB9\xA9\xA3\xAC\xD7\xAA\xD4\xD8"
    "\xCA\xB1\xC7\xEB\xB1\xA3\xC1\xF4\xB4\xCB\xC9\xF9\xC3\xF7\xA1\xA3]\r\n"
    "PC[Vorel]\r\n"
    "SZ[15]\r\n";
// DT[%4d年%02d月%02d日]
constexpr const char* kDateFormat = "DT[%4d\xC4\xEA%02d\xD4\xC2%02d\xC8\xD5]";
constexpr int kMovesPerLine = 12;

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Coordinates of a 19 x 19 board at most; values "p".."s" are carried on and refused when placed.
bool IsSgfCoordinate(char c) { return c >= 'a' && c <= 's'; }

}  // namespace

std::string WriteSgf(const MoveList& list, const SgfDate& date) {
    std::string out(kHeader);
    char line[64];
    std::snprintf(line, sizeof line, kDateFormat, date.year, date.month, date.day);
    out += line;
    out += kCrLf;
    for (int i = 0; i < list.m_current; ++i) {
        const BoardMove& m = list.m_moves[i];
        out += ';';
        out += m.colour == 1 ? 'W' : 'B';
        out += '[';
        if (m.x >= 1 && m.x <= kBoardSize && m.y >= 1 && m.y <= kBoardSize) {
            out += static_cast<char>('a' + m.x - 1);
            out += static_cast<char>('a' + m.y - 1);
        } else {
            out += "tt";
        }
        out += ']';
        if ((i + 1) % kMovesPerLine == 0) out += kCrLf;
    }
    out += kCrLf;
    out += ";)";
    return out;
}

std::string WithSgfExtension(std::string_view path) {
    std::string name(path);
    bool hasExtension = name.size() >= 4;
    if (hasExtension) {
        std::string_view tail = std::string_view(name).substr(name.size() - 4);
        hasExtension = tail[0] == '.' && ToLower(tail[1]) == 's' && ToLower(tail[2]) == 'g' &&
                       ToLower(tail[3]) == 'f';
    }
    if (!hasExtension) name += ".sgf";
    return name;
}

std::string ReadSgf(std::string_view fileBytes) {
    // The lines joined without their line ends.
    std::string text;
    text.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size(); ++i) {
        const char c = fileBytes[i];
        if (c == '\n') continue;
        if (c == '\r' && i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n') continue;
        text += c;
    }
    if (text.find("FF[4]") == std::string::npos) return MakeLoadString(0, {});

    std::string codes;
    int count = 0;
    std::size_t pos = 0;
    // ";" is never the trail byte of a GBK character, so plain searches find whole properties.
    // A search resumes only once the scan has passed its last hit, so a file that lacks one
    // colour is still read in linear time.
    std::size_t black = text.find(";B[");
    std::size_t white = text.find(";W[");
    while (count < kMaxMoves) {
        if (black != std::string::npos && black < pos) black = text.find(";B[", pos);
        if (white != std::string::npos && white < pos) white = text.find(";W[", pos);
        if (black == std::string::npos && white == std::string::npos) break;
        const bool isBlack = black < white;
        const std::size_t start = (isBlack ? black : white) + 3;
        // The value starts on a character boundary, so the search may start there too.
        const std::size_t length = FindDelimiter(std::string_view(text).substr(start), ']');
        if (length == std::string::npos) break;  // an unclosed value ends the moves
        const std::size_t end = start + length;
        pos = end + 1;
        const std::string_view value = Trim(std::string_view(text).substr(start, end - start));
        if (value.size() < 2) continue;
        const char column = ToLower(value[0]);
        const char row = ToLower(value[1]);
        if (!IsSgfCoordinate(column) || !IsSgfCoordinate(row)) continue;
        codes += isBlack ? '0' : '1';
        codes += static_cast<char>(column - 'a' + 'A');
        codes += static_cast<char>(176 - row);
        ++count;
    }
    return MakeLoadString(count, codes);
}
