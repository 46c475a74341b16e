// Chat code table, shortcut expansion and the custom phrase file's bytes.
#include "core/rooms/ChatPhrases.h"

namespace ChatPhrases {

namespace {
// Turns a typed chat line into a decision: send it as it stands, send the phrase behind a shortcut
// code, ask for a custom phrase, or just clear the input. Custom phrases are kept in menu form, a
// six-byte prefix plus the phrase, and the file routines add or strip that prefix, so a slot's
// line number is its only identity on disk.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
}  // namespace

std::string CodeAt(int index) {
    if (index < 0 || index >= kCodeCount) return {};
    const int group = index / 10;
    // The digit runs 1 to 9 and then 0: index 9 gives "/00", index 40 "/u1" and index 49 "/u0".
    const char digit = static_cast<char>('0' + (index % 10 + 1) % 10);
    const char lead = group < 4 ? static_cast<char>('0' + group) : 'u';
    return std::string{'/', lead, digit};
}

std::optional<int> FindCode(std::string_view text) {
    if (text.size() < 3) return std::nullopt;
    // Only three bytes are compared, so "/U3abc" finds index 42 just as "/u3" does.
    const std::string head{AsciiLower(text[0]), AsciiLower(text[1]), AsciiLower(text[2])};
    for (int i = 0; i < kCodeCount; ++i) {
        if (CodeAt(i) == head) return i;
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string PhraseOfItem(std::string_view itemText) {
    if (itemText.size() <= kItemPrefixLength) return {};
    return std::string(itemText.substr(kItemPrefixLength));
}

SendDecision DecideSend(std::string_view input,
                        const std::function<std::string(int index)>& itemText) {
    const std::string_view text = Trim(input);
    SendDecision d;
    // The default kind is ClearOnly, so blank input sends nothing.
    if (text.empty()) return d;
    const std::optional<int> index = FindCode(text);
    if (!index) {
        d.kind = SendDecision::Send;
        d.text = std::string(text);
        return d;
    }
    // Whatever follows the code is dropped.
    std::string phrase = PhraseOfItem(itemText(*index));
    if (!phrase.empty()) {
        d.kind = SendDecision::Send;
        d.text = std::move(phrase);
    } else if (*index >= kFirstCustomIndex) {
        // An empty custom item asks for its phrase, "/u4" giving slot 43 - 40 = 3; an empty item
        // below index 40 stays ClearOnly.
        d.kind = SendDecision::DefineCustom;
        d.slot = *index - kFirstCustomIndex;
    }
    return d;
}

int CustomDigit(int slot) { return (slot + 1) % 10; }

std::string CustomItemText(int slot, std::string_view phrase) {
    // This prefix must stay kItemPrefixLength bytes long, because PhraseOfItem cuts by length
    // without looking at the content.
    std::string text{'/', 'u', static_cast<char>('0' + CustomDigit(slot)), ' ', ':', ' '};
    text += phrase;
    return text;
}

CustomPhrases EmptyCustomPhrases() {
    CustomPhrases p;
    for (int s = 0; s < kCustomSlots; ++s) p[static_cast<std::size_t>(s)] = CustomItemText(s, {});
    return p;
}

CustomPhrases ParseUserChatFile(std::string_view bytes) {
    CustomPhrases p = EmptyCustomPhrases();
    int slot = 0;
    std::size_t pos = 0;
    while (slot < kCustomSlots && pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string line;
        for (char c : bytes.substr(pos, end - pos)) {
            if (c != '\r') line += c;
        }
        // A blank line still uses up its slot, and slots the file does not reach keep their empty
        // menu form.
        p[static_cast<std::size_t>(slot)] = CustomItemText(slot, line);
        ++slot;
        pos = end + 1;
    }
    return p;
}

std::string UserChatFileBytes(const CustomPhrases& phrases) {
    std::string bytes;
    for (const std::string& item : phrases) {
        for (char c : PhraseOfItem(item)) {
            // A line break inside a phrase would shift every later slot on the next start.
            if (c != '\r' && c != '\n') bytes += c;
        }
        // Written for empty phrases too, so later phrases keep their line and return to the same
        // slot.
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace ChatPhrases
