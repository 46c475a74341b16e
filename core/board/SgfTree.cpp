// The SGF reader: a tolerant scanner that builds the tree without recursion.
#include "core/board/SgfTree.h"

#include "core/board/SgfText.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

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

enum class PropertyUse { None, Move, Size, Setup, Comment, Name, Info, Label };

PropertyUse UseOf(const std::string& name) {
    if (name == "B" || name == "W") return PropertyUse::Move;
    if (name == "SZ") return PropertyUse::Size;
    if (name == "AB" || name == "AW" || name == "AE") return PropertyUse::Setup;
    if (name == "C") return PropertyUse::Comment;
    if (name == "N") return PropertyUse::Name;
    if (name == "LB") return PropertyUse::Label;
    if (name == "PB" || name == "PW" || name == "GN" || name == "DT" || name == "RE" ||
        name == "EV")
        return PropertyUse::Info;
    return PropertyUse::None;
}

std::string* InfoField(GameInfo& info, const std::string& name) {
    if (name == "PB") return &info.black;
    if (name == "PW") return &info.white;
    if (name == "GN") return &info.gameName;
    if (name == "DT") return &info.date;
    if (name == "RE") return &info.result;
    if (name == "EV") return &info.event;
    return nullptr;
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

// Text: every line break as "\n", other white space as a blank. Simple text: all of it blanks.
std::string NormalizeText(std::string_view s, bool simple) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            // CR LF and LF CR are one break.
            const char other = c == '\r' ? '\n' : '\r';
            if (i + 1 < s.size() && s[i + 1] == other) ++i;
            out += simple ? ' ' : '\n';
        } else if (c == '\t' || c == '\v' || c == '\f') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// A value with its escapes resolved, and where its first unescaped ":" stood (composed values).
struct Value {
    std::string text;
    std::size_t colon = std::string::npos;
};

struct Property {
    std::string name;
    std::vector<Value> values;
};

// What a move value says.
enum class MoveProblem { None, Pass, Unreadable, OffBoard };

MoveProblem ParseMove(std::string_view written, BoardMove& move) {
    std::string value;
    for (char c : written)
        if (c != '\r' && c != '\n') value += c;
    const std::string_view v = Trim(value);
    if (v.empty()) return MoveProblem::Pass;
    if (v.size() < 2 || !IsLetter(v[0]) || !IsLetter(v[1])) return MoveProblem::Unreadable;
    // Capitals stand for the same points: files have been written so.
    const char column = ToLower(v[0]);
    const char row = ToLower(v[1]);
    if (column == 't' && row == 't') return MoveProblem::Pass;
    if (column > 'o' || row > 'o') return MoveProblem::OffBoard;
    move.x = column - 'a' + 1;
    move.y = row - 'a' + 1;  // "a" is the top row
    return MoveProblem::None;
}

class SgfReader {
public:
    SgfReader(const SgfText& text, const SgfTextDecoder& decoder)
        : m_text(text.bytes), m_gbk(text.encoding == TextEncoding::Gbk), m_decoder(decoder) {}

    SgfTreeRead Read();

private:
    // The byte after the character that starts at `i`: GBK pairs a lead byte with the next
    // byte, which may be "]" or "\\"; in UTF-8 no byte of a character is an ASCII byte.
    std::size_t Next(std::size_t i) const {
        const bool pair = m_gbk && IsGbkLeadByte(static_cast<unsigned char>(m_text[i]));
        return std::min(m_text.size(), i + (pair ? 2 : 1));
    }
    // From just after "[" to just after its "]"; the value only when `keep`. False when the
    // file ends first.
    bool ReadValue(bool keep, Value& value);
    // The node read so far is complete: its moves become nodes, its texts theirs.
    void FinishNode();
    // One move after the node where the next one goes; false when the file is refused or the
    // branch left out here.
    bool AddMove(int colour, std::string_view value);
    // A move on the line from the root to where the next one goes stands on (x, y).
    bool PointTaken(int x, int y) const {
        for (TreeNodeId id = m_at; id > GameTree::kRoot; id = m_tree.Node(id).parent) {
            const BoardMove& m = m_tree.Node(id).move;
            if (m.x == x && m.y == y) return true;
        }
        return false;
    }
    void Refuse(SgfRefusal refusal, int moveNumber = 0) {
        if (m_result.game.refusal != SgfRefusal::None) return;
        m_result.game.refusal = refusal;
        m_result.game.moveNumber = moveNumber;
    }
    bool Refused() const { return m_result.game.refusal != SgfRefusal::None; }
    // Off the main line: this branch is left out from here on.
    void Cut() {
        if (m_at >= 0) ++m_result.cutBranches;
        m_at = -1;
    }
    std::string Decode(std::string_view bytes) const {
        if (!m_gbk) return ValidUtf8(bytes);
        return m_decoder ? ValidUtf8(m_decoder(bytes)) : std::string(bytes);
    }
    void TakeTexts(TreeNodeId id, const std::vector<const Property*>& texts);

    std::string_view m_text;
    bool m_gbk;
    const SgfTextDecoder& m_decoder;
    std::size_t m_pos = 0;
    SgfTreeRead m_result;
    GameTree& m_tree = m_result.tree;
    // Where the next node goes; -1 inside a branch that is left out.
    TreeNodeId m_at = GameTree::kRoot;
    // The main line is the file up to its first ")": the first variation at every branch.
    bool m_mainLine = true;
    bool m_sizeGiven = false;
    std::vector<Property> m_node;  // the node being read
};

bool SgfReader::ReadValue(bool keep, Value& value) {
    value = {};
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
            const char escaped = m_text[from];
            if (escaped == '\r' || escaped == '\n') {
                // A soft line break: the backslash and the break both go.
                std::size_t after = from + 1;
                const char other = escaped == '\r' ? '\n' : '\r';
                if (after < m_text.size() && m_text[after] == other) ++after;
                i = after;
                continue;
            }
        } else if (c == ':' && keep && value.colon == std::string::npos) {
            value.colon = value.text.size();
        }
        const std::size_t next = Next(from);
        if (keep) value.text.append(m_text.substr(from, next - from));
        i = next;
    }
    m_pos = m_text.size();
    return false;
}

void SgfReader::TakeTexts(TreeNodeId id, const std::vector<const Property*>& texts) {
    for (const Property* p : texts) {
        switch (UseOf(p->name)) {
            case PropertyUse::Comment:
                for (const Value& v : p->values) {
                    const std::string comment = NormalizeText(Decode(v.text), false);
                    if (comment.empty()) continue;
                    const std::string& before = m_tree.Node(id).comment;
                    m_tree.SetComment(id, before.empty() ? comment : before + "\n" + comment);
                }
                break;
            case PropertyUse::Name:
                if (m_tree.Node(id).name.empty())
                    m_tree.SetName(id, NormalizeText(Decode(p->values.front().text), true));
                break;
            case PropertyUse::Label:
                for (const Value& v : p->values) {
                    if (v.colon == std::string::npos) continue;
                    BoardMove point;
                    if (ParseMove(std::string_view(v.text).substr(0, v.colon), point) !=
                        MoveProblem::None)
                        continue;
                    std::string text =
                        NormalizeText(Decode(std::string_view(v.text).substr(v.colon + 1)), true);
                    if (!text.empty()) m_tree.AddLabel(id, {point.x, point.y, std::move(text)});
                }
                break;
            default:
                break;
        }
    }
}

void SgfReader::FinishNode() {
    std::vector<Property> node = std::move(m_node);
    m_node.clear();
    if (node.empty() || Refused()) return;
    std::vector<const Property*> texts;
    for (const Property& p : node) {
        const PropertyUse use = UseOf(p.name);
        if (use == PropertyUse::Size && m_mainLine) {
            int columns = 0, rows = 0;
            if (ParseSize(p.values.front().text, columns, rows) && columns == kBoardSize &&
                rows == kBoardSize) {
                m_sizeGiven = true;
            } else {
                Refuse(SgfRefusal::BoardSize);
                m_result.game.columns = columns;
                m_result.game.rows = rows;
                return;
            }
        } else if (use == PropertyUse::Setup) {
            for (const Value& v : p.values) {
                if (Trim(v.text).empty()) continue;
                // A position with set-up stones is none the board can show.
                if (m_mainLine) return Refuse(SgfRefusal::SetupStones);
                return Cut();
            }
        }
    }
    if (m_at < 0) return;
    for (const Property& p : node) {
        const PropertyUse use = UseOf(p.name);
        if (use == PropertyUse::Comment || use == PropertyUse::Name || use == PropertyUse::Label) {
            texts.push_back(&p);
        } else if (use == PropertyUse::Info) {
            GameInfo info = m_tree.Info();
            std::string* field = InfoField(info, p.name);
            if (field->empty()) {
                *field = NormalizeText(Decode(p.values.front().text), true);
                m_tree.SetInfo(std::move(info));
            }
        } else if (use == PropertyUse::Move) {
            // Every value of a move property is a move.
            for (const Value& v : p.values) {
                if (!AddMove(p.name == "W" ? 1 : 0, v.text)) return;
            }
        }
    }
    // A node's texts describe its position: the one after its last move.
    TakeTexts(m_at, texts);
}

bool SgfReader::AddMove(int colour, std::string_view value) {
    const int number = m_tree.Depth(m_at) + 1;
    BoardMove move;
    move.colour = colour;
    SgfRefusal refusal = SgfRefusal::None;
    switch (ParseMove(value, move)) {
        case MoveProblem::None:
            if (number > kMaxMoves) {
                refusal = SgfRefusal::TooManyMoves;
            } else if (PointTaken(move.x, move.y)) {
                // Renju takes no stones: a point played twice is no game a board can show,
                // and the server drops such a load.
                refusal = SgfRefusal::RepeatedPoint;
            }
            break;
        case MoveProblem::Pass:
            refusal = SgfRefusal::Pass;
            break;
        case MoveProblem::Unreadable:
            refusal = SgfRefusal::UnreadableMove;
            break;
        case MoveProblem::OffBoard:
            refusal = m_sizeGiven ? SgfRefusal::OffBoard : SgfRefusal::BoardSize;
            break;
    }
    if (refusal != SgfRefusal::None) {
        if (m_mainLine) {
            const bool numbered = refusal == SgfRefusal::Pass || refusal == SgfRefusal::OffBoard ||
                                  refusal == SgfRefusal::UnreadableMove ||
                                  refusal == SgfRefusal::RepeatedPoint;
            Refuse(refusal, numbered ? number : 0);
        } else {
            Cut();
        }
        return false;
    }
    m_at = m_tree.AddChild(m_at, move);
    return true;
}

SgfTreeRead SgfReader::Read() {
    std::string written;  // the name as written, letters only
    std::string name;     // the property the next value belongs to
    Value value;
    bool afterValue = false;
    bool opened = false;  // a ")" before any "(" is a stray byte
    // Where each open variation's nodes attach.
    std::vector<TreeNodeId> open;
    while (m_pos < m_text.size() && !Refused()) {
        const char c = m_text[m_pos];
        if (c == '[') {
            if (!written.empty()) {
                name = PropertyName(written);
                written.clear();
            }
            ++m_pos;
            const PropertyUse use = UseOf(name);
            // A value cut short ends the file: what came before it stands.
            if (!ReadValue(use != PropertyUse::None, value)) break;
            if (use != PropertyUse::None) {
                if (!afterValue || m_node.empty() || m_node.back().name != name)
                    m_node.push_back({name, {}});
                m_node.back().values.push_back(std::move(value));
            }
            afterValue = true;
            continue;
        }
        if (IsLetter(c)) {
            if (afterValue) name.clear();
            afterValue = false;
            written += c;
        } else if (c == ';' || c == '(' || c == ')') {
            if (c == ')' && !opened) {
                m_pos = Next(m_pos);
                continue;
            }
            FinishNode();
            written.clear();
            name.clear();
            afterValue = false;
            if (c == '(') {
                opened = true;
                open.push_back(m_at);
            } else if (c == ')') {
                m_mainLine = false;
                if (open.empty()) break;
                m_at = open.back();
                open.pop_back();
                if (open.empty()) break;  // the first game is complete
            }
        }
        // Blanks and line breaks separate; stray bytes outside values are passed over.
        m_pos = Next(m_pos);
    }
    FinishNode();
    if (!Refused() && m_tree.Node(GameTree::kRoot).children.empty()) Refuse(SgfRefusal::NoMoves);
    if (Refused()) {
        m_result.tree = GameTree();
        m_result.cutBranches = 0;
        return std::move(m_result);
    }
    const std::vector<TreeNodeId> main = m_tree.MainLine();
    m_tree.Select(main.back());
    m_result.game.loadString = m_tree.LoadStringTo(main.back());
    return std::move(m_result);
}

}  // namespace

SgfTreeRead ReadSgfTree(std::string_view fileBytes, const SgfTextDecoder& gbkToUtf8) {
    const SgfText text = DetectSgfEncoding(fileBytes);
    return SgfReader(text, gbkToUtf8).Read();
}
