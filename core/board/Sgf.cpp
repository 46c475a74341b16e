// SGF writing, and reading the main line of files from any program.
#include "core/board/Sgf.h"

#include <cstdint>
#include <cstdio>

#include "core/protocol/ProtocolMessage.h"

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
    "   "
    "\xB1\xBE\xC6\xE5\xC6\xD7\xD3\xC9Vorel\xB7\xFE\xCE\xF1\xCC\xE1\xB9\xA9\xA3\xAC\xD7\xAA\xD4\xD8"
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

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// --- Reading -----------------------------------------------------------------------------------

// The file as bytes whose ASCII characters are the file's own, and how to step over the rest.
struct SgfText {
    std::string converted;  // UTF-16 only
    std::string_view bytes;
    // GBK pairs a lead byte with the next byte, which may be "]" or "\\"; in UTF-8 (and in the
    // UTF-16 conversion) no byte of a character is ever an ASCII byte.
    bool gbk = false;
};

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        std::uint32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        std::uint32_t code = b & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Code units below 0x80 keep their byte; every other unit becomes one byte that no syntax uses.
std::string FromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size() / 2);
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        const unsigned unit = bigEndian ? (a << 8 | b) : (b << 8 | a);
        out += unit < 0x80 ? static_cast<char>(unit) : '\x80';
    }
    return out;
}

void DetectEncoding(std::string_view file, SgfText& text) {
    auto starts = [&](std::string_view prefix) { return file.substr(0, prefix.size()) == prefix; };
    const bool le = starts("\xFF\xFE");
    const bool be = starts("\xFE\xFF");
    // Without a mark, UTF-16 shows as a zero byte beside the first (ASCII) character.
    const bool bareLe = file.size() >= 2 && file[0] != '\0' && file[1] == '\0';
    const bool bareBe = file.size() >= 2 && file[0] == '\0' && file[1] != '\0';
    if (le || be || bareLe || bareBe) {
        text.converted = FromUtf16(file.substr(le || be ? 2 : 0), be || bareBe);
        text.bytes = text.converted;
        return;
    }
    if (starts("\xEF\xBB\xBF")) {
        text.bytes = file.substr(3);
        return;
    }
    text.bytes = file;
    text.gbk = !IsValidUtf8(file);
}

// FF[1] to FF[3] also write long names ("AddBlack" is AB); FF[4] only capitals. Names in small
// letters alone ("b", "sz") are taken as their capitals.
std::string PropertyName(std::string_view written) {
    std::string name;
    for (char c : written)
        if (IsUpper(c)) name += c;
    if (name.empty())
        for (char c : written) name += static_cast<char>(c - 'a' + 'A');
    return name;
}

enum class PropertyUse { None, Move, Size, Setup };

PropertyUse UseOf(const std::string& name) {
    if (name == "B" || name == "W") return PropertyUse::Move;
    if (name == "SZ") return PropertyUse::Size;
    if (name == "AB" || name == "AW" || name == "AE") return PropertyUse::Setup;
    return PropertyUse::None;
}

// "15" or "15:15"; false when it is neither digits nor two numbers split by ":".
bool ParseSize(std::string_view value, int& columns, int& rows) {
    auto number = [](std::string_view digits, int& out) {
        digits = Trim(digits);
        if (digits.empty() || digits.size() > 4) return false;
        out = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos) return number(value, columns) && number(value, rows);
    return number(value.substr(0, colon), columns) && number(value.substr(colon + 1), rows);
}

class SgfReader {
public:
    explicit SgfReader(const SgfText& text) : m_text(text.bytes), m_gbk(text.gbk) {}

    SgfGame Read();

private:
    // The byte after the character that starts at `i`.
    std::size_t Next(std::size_t i) const {
        const bool pair = m_gbk && IsGbkLeadByte(static_cast<unsigned char>(m_text[i]));
        return std::min(m_text.size(), i + (pair ? 2 : 1));
    }
    // From just after "[" to just after its "]"; the value (escapes resolved) only when `keep`.
    // False when the file ends first.
    bool ReadValue(bool keep, std::string& value);
    void Property(const std::string& name, std::string_view value);
    void Move(char colour, std::string_view value);
    void Refuse(SgfRefusal refusal, int moveNumber = 0) {
        m_game.refusal = refusal;
        m_game.moveNumber = moveNumber;
    }

    std::string_view m_text;
    bool m_gbk;
    std::size_t m_pos = 0;
    SgfGame m_game;
    bool m_sizeGiven = false;
    int m_count = 0;
    std::string m_codes;
};

bool SgfReader::ReadValue(bool keep, std::string& value) {
    value.clear();
    std::size_t i = m_pos;
    while (i < m_text.size()) {
        const char c = m_text[i];
        if (c == ']') {
            m_pos = i + 1;
            return true;
        }
        std::size_t from = i;
        if (c == '\\') {
            if (i + 1 >= m_text.size()) break;
            from = i + 1;
        }
        const std::size_t next = Next(from);
        if (keep) value.append(m_text.substr(from, next - from));
        i = next;
    }
    m_pos = m_text.size();
    return false;
}

void SgfReader::Move(char colour, std::string_view written) {
    const int number = m_count + 1;
    std::string value;
    for (char c : written)
        if (c != '\r' && c != '\n') value += c;
    const std::string_view v = Trim(value);
    if (v.empty()) return Refuse(SgfRefusal::Pass, number);
    if (v.size() < 2 || !IsLetter(v[0]) || !IsLetter(v[1]))
        return Refuse(SgfRefusal::UnreadableMove, number);
    // Capitals stand for the same points: files have been written so.
    const char column = ToLower(v[0]);
    const char row = ToLower(v[1]);
    if (column == 't' && row == 't') return Refuse(SgfRefusal::Pass, number);
    if (column > 'o' || row > 'o') {
        if (m_sizeGiven) return Refuse(SgfRefusal::OffBoard, number);
        return Refuse(SgfRefusal::BoardSize);
    }
    if (number > kMaxMoves) return Refuse(SgfRefusal::TooManyMoves);
    m_codes += colour;
    m_codes += static_cast<char>(column - 'a' + 'A');
    m_codes += static_cast<char>(176 - row);  // "a" is the top row, letter "O"
    m_count = number;
}

void SgfReader::Property(const std::string& name, std::string_view value) {
    switch (UseOf(name)) {
        case PropertyUse::Move:
            Move(name == "W" ? '1' : '0', value);
            break;
        case PropertyUse::Size: {
            int columns = 0, rows = 0;
            if (ParseSize(value, columns, rows) && columns == kBoardSize && rows == kBoardSize) {
                m_sizeGiven = true;
            } else {
                Refuse(SgfRefusal::BoardSize);
                m_game.columns = columns;
                m_game.rows = rows;
            }
            break;
        }
        case PropertyUse::Setup:
            if (!Trim(value).empty()) Refuse(SgfRefusal::SetupStones);
            break;
        case PropertyUse::None:
            break;
    }
}

SgfGame SgfReader::Read() {
    // The main line runs to the first ")" outside a value: whatever "(" opens on the way is the
    // first variation of its branch, and everything after that ")" belongs to other variations
    // or other games. So no nesting needs to be tracked, however deep a file goes.
    std::string written;  // the name as written, letters only
    std::string name;     // the property the next value belongs to
    std::string value;
    bool afterValue = false;
    bool opened = false;  // a ")" before any "(" is a stray byte
    while (m_pos < m_text.size() && m_game.refusal == SgfRefusal::None) {
        const char c = m_text[m_pos];
        if (c == ')' && opened) break;
        if (c == '[') {
            if (!written.empty()) {
                name = PropertyName(written);
                written.clear();
            }
            ++m_pos;
            const PropertyUse use = UseOf(name);
            if (!ReadValue(use != PropertyUse::None, value)) break;  // cut short: what came before
            Property(name, value);
            afterValue = true;
            continue;
        }
        if (IsLetter(c)) {
            if (afterValue) name.clear();
            afterValue = false;
            written += c;
        } else if (c == ';' || c == '(') {
            opened = opened || c == '(';
            written.clear();
            name.clear();
            afterValue = false;
        }
        // Blanks and line breaks separate; stray bytes outside values are passed over.
        m_pos = Next(m_pos);
    }
    if (m_game.refusal == SgfRefusal::None && m_count == 0) Refuse(SgfRefusal::NoMoves);
    if (m_game.refusal == SgfRefusal::None) m_game.loadString = MakeLoadString(m_count, m_codes);
    return m_game;
}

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

SgfGame ReadSgf(std::string_view fileBytes) {
    SgfText text;
    DetectEncoding(fileBytes, text);
    return SgfReader(text).Read();
}

std::string SgfRefusalText(const SgfGame& game) {
    const std::string n = std::to_string(game.moveNumber);
    switch (game.refusal) {
        case SgfRefusal::None:
            return {};
        case SgfRefusal::NoMoves:
            return "文件中没有可以读取的棋步";
        case SgfRefusal::BoardSize:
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
    }
    return {};
}
