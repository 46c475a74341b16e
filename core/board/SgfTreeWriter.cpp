// The tree writer: a plain line as the saved position always was, anything else in UTF-8.
#include <cstdio>

#include "BoardTextsGbk.h"
#include "core/board/SgfTree.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Escapes what ends a value, and in a label's text the ":" too; line breaks as CR LF, or as
// blanks in simple text.
void AppendValue(std::string& out, std::string_view text, bool simple, bool composed = false) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ']' || (composed && c == ':')) {
            out += '\\';
            out += c;
        } else if (c == '\r' || c == '\n') {
            const char other = c == '\r' ? '\n' : '\r';
            // CR LF or LF CR is one break, so its second half is skipped; "\n\n" remains two
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == other) ++i;
            out += simple ? std::string_view(" ") : kCrLf;
        } else if (c == '\t' || c == '\v' || c == '\f') {
            out += ' ';
        } else {
            out += c;
        }
    }
}

void AppendProperty(std::string& out, std::string_view name, std::string_view text, bool simple) {
    // An empty value leaves the property out altogether instead of writing empty brackets.
    if (text.empty()) return;
    out += name;
    out += '[';
    AppendValue(out, text, simple);
    out += ']';
}

std::string PointLetters(int x, int y) {
    // Coordinates count from 1, so x = 8, y = 8 gives "hh" and 15 gives 'o'.
    return {static_cast<char>('a' + x - 1), static_cast<char>('a' + y - 1)};
}

bool HasTexts(const TreeNode& node) {
    return !node.comment.empty() || !node.name.empty() || !node.labels.empty();
}

void AppendNodeTexts(std::string& out, const TreeNode& node) {
    AppendProperty(out, "N", node.name, true);
    AppendProperty(out, "C", node.comment, false);
    // Needed before the name is written: LB without a bracketed value would be malformed. All
    // labels of a node share one LB.
    if (node.labels.empty()) return;
    out += "LB";
    for (const TreeLabel& l : node.labels) {
        out += '[';
        out += PointLetters(l.x, l.y);
        out += ':';
        AppendValue(out, l.text, true, true);
        out += ']';
    }
}

std::string TreeHeader(const GameInfo& info) {
    // Opens the game and its root node; the root's texts continue this same node, and
    // WriteTreeFile writes the matching ")" last.
    std::string out = "(;\r\nGM[4]FF[4]CA[UTF-8]AP[Tessary]\r\nUS[" +
                      std::string(BoardTexts::kSgfSavedByUtf8) + "]\r\nCP[\r\n   " +
                      std::string(BoardTexts::kSgfNoticeUtf8) + "]\r\nPC[Vorel]\r\nSZ[15]\r\n";
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"PB", &info.black}, {"PW", &info.white},  {"GN", &info.gameName},
        {"DT", &info.date},  {"RE", &info.result}, {"EV", &info.event}};
    bool any = false;
    for (const auto& [key, value] : fields) {
        AppendProperty(out, key, *value, true);
        any = any || !value->empty();
    }
    if (any) out += kCrLf;
    return out;
}

std::string WriteTreeFile(const GameTree& tree) {
    std::string out = TreeHeader(tree.Info());
    // Open, node, close, in the order of the file, without recursion.
    constexpr TreeNodeId kOpen = -1, kClose = -2;
    // Holds node ids mixed with the two negative markers, so a real id must never be negative.
    std::vector<TreeNodeId> stack{GameTree::kRoot};
    int run = 0;  // plain nodes since the last line break
    while (!stack.empty()) {
        const TreeNodeId at = stack.back();
        stack.pop_back();
        if (at == kOpen) {
            // Each variation starts on its own line; the test avoids a blank line when a break was
            // just written.
            if (!out.ends_with(kCrLf)) out += kCrLf;
            out += '(';
            run = 0;
            continue;
        }
        if (at == kClose) {
            out += ')';
            continue;
        }
        const TreeNode& node = tree.Node(at);
        if (at != GameTree::kRoot) {
            out += ';';
            out += node.move.colour == 1 ? 'W' : 'B';
            out += '[' + PointLetters(node.move.x, node.move.y) + ']';
        }
        AppendNodeTexts(out, node);
        // A node with texts ends its line and restarts the count without being counted. A textless
        // root counts as one, so in a plain unbranched game the first break follows move 11, the
        // next move 23.
        if (HasTexts(node) || ++run == 12) {
            if (at != GameTree::kRoot || HasTexts(node)) out += kCrLf;
            run = 0;
        }
        if (node.children.size() == 1) {
            // An only child continues the sequence without parentheses.
            stack.push_back(node.children.front());
        } else {
            // The stack reverses order, so the last child goes in first and each close marker
            // before its node. Children A and B come out as "(A...)(B...)", with A's whole subtree
            // written before its close marker surfaces.
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
                stack.push_back(kClose);
                stack.push_back(*it);
                stack.push_back(kOpen);
            }
        }
    }
    if (!out.ends_with(kCrLf)) out += kCrLf;
    out += ')';
    return out;
}

}  // namespace

std::string SgfDateText(const SgfDate& date) {
    char text[64];
    // The table's text is itself the format, so it must be null-terminated and take exactly three
    // ints.
    std::snprintf(text, sizeof text, BoardTexts::kSgfDateUtf8.data(), date.year, date.month,
                  date.day);
    return text;
}

std::optional<SgfDate> ParseSgfDateText(std::string_view text) {
    // The numbers stand where the form puts them; the form written again must be the text.
    std::string digits;
    SgfDate date;
    int* fields[] = {&date.year, &date.month, &date.day};
    int field = 0;
    bool inNumber = false;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (digit) {
            // A fourth number is refused here, before it could index past the three fields.
            if (field >= 3) return std::nullopt;
            *fields[field] = *fields[field] * 10 + (c - '0');
            inNumber = true;
            // Checked after every digit, so the value never exceeds 99999 and cannot overflow.
            if (*fields[field] > 9999) return std::nullopt;
        } else if (inNumber) {
            ++field;
            inNumber = false;
        }
    }
    // A number is counted only when a non-digit follows it, so text that ends in a digit is
    // refused.
    if (field != 3 || inNumber) return std::nullopt;
    if (SgfDateText(date) != text) return std::nullopt;
    return date;
}

std::string WriteSgfTree(const GameTree& tree, const std::optional<SgfDate>& dateWhenNone) {
    GameInfo info = tree.Info();
    std::optional<SgfDate> date;
    if (info.date.empty()) {
        date = dateWhenNone;
    } else {
        // A date that does not parse leaves this empty, which forces the tree form, where the
        // original text is kept.
        date = ParseSgfDateText(info.date);
    }
    // Cleared only in this copy, so that Empty() below judges the other fields; WriteTreeFile
    // reads the tree's own info. A date taken from dateWhenNone therefore appears only in the
    // plain form.
    info.date.clear();
    if (date && info.Empty() && tree.HasOnlyMoves()) {
        MoveList line;
        const std::vector<TreeNodeId> main = tree.MainLine();
        // Starts at 1 because the first entry is the root, which carries no move.
        for (std::size_t i = 1; i < main.size(); ++i) line.AppendAtCurrent(tree.Node(main[i]).move);
        return WriteSgf(line, *date);
    }
    return WriteTreeFile(tree);
}
