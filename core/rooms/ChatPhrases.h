// Chat shortcuts and the ten custom phrases: the code table, what a typed line turns into, and
// the "UserChat.txt" bytes. All texts are GBK bytes.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ChatPhrases {

constexpr int kCodeCount = 50;
constexpr int kFirstCustomIndex = 40;  // "/u1" .. "/u0" are indices 40..49
constexpr int kCustomSlots = 10;
// Every menu item's text starts with the code and " : ", six ASCII bytes.
constexpr std::size_t kItemPrefixLength = 6;
inline constexpr std::string_view kFileName = "UserChat.txt";

// The code of table index 0..49 ("/01".."/09", "/00", "/11".."/10", ..., "/u1".."/u0").
std::string CodeAt(int index);
// Index of the first code equal to the first three bytes of `text` compared in lower case.
std::optional<int> FindCode(std::string_view text);
// ASCII white space removed at both ends (GBK trail bytes are never white space).
std::string_view Trim(std::string_view text);

// The phrase an item text stands for; empty for "/u1 : " and shorter texts.
std::string PhraseOfItem(std::string_view itemText);

// What the send command does with the input.
struct SendDecision {
    enum Kind {
        Send,          // send `text` and empty the input
        ClearOnly,     // send nothing, empty the input
        DefineCustom,  // open the custom phrase dialog for `slot`, with send set
    };
    Kind kind = ClearOnly;
    std::string text;
    int slot = 0;
};
// `itemText(i)` gives the text of the phrase menu item of table index i (empty when none).
SendDecision DecideSend(std::string_view input,
                        const std::function<std::string(int index)>& itemText);

// Custom slot s has the code digit (s + 1) % 10.
int CustomDigit(int slot);
// "/u%d : %s": the menu form of a custom slot.
std::string CustomItemText(int slot, std::string_view phrase);

using CustomPhrases = std::array<std::string, kCustomSlots>;  // menu forms
CustomPhrases EmptyCustomPhrases();
// Line k sets slot k-1; CR and LF bytes are dropped; lines after the tenth are ignored.
CustomPhrases ParseUserChatFile(std::string_view bytes);
// Ten lines, each a slot's phrase followed by CR LF.
std::string UserChatFileBytes(const CustomPhrases& phrases);

}  // namespace ChatPhrases
