// Chat shortcuts: the code table, what a typed line turns into, and the custom phrase file bytes.
#include <gmock/gmock.h>

#include <map>

#include "core/rooms/ChatPhrases.h"

namespace {

using ChatPhrases::SendDecision;
using ::testing::ElementsAre;

// The tests fix the table as five groups of ten. Within a group the second character is (i % 10 +
// 1) % 10, so index 37 gives 8 in the group starting with 3, "/38", and index 19 wraps to "/10".
// The index past the end gives an empty string.
TEST(ChatCodeTable, FiftyCodesWithTheZeroLastInEachGroup) {
    EXPECT_EQ(ChatPhrases::CodeAt(0), "/01");
    EXPECT_EQ(ChatPhrases::CodeAt(8), "/09");
    EXPECT_EQ(ChatPhrases::CodeAt(9), "/00");
    EXPECT_EQ(ChatPhrases::CodeAt(10), "/11");
    EXPECT_EQ(ChatPhrases::CodeAt(19), "/10");
    EXPECT_EQ(ChatPhrases::CodeAt(37), "/38");
    EXPECT_EQ(ChatPhrases::CodeAt(39), "/30");
    EXPECT_EQ(ChatPhrases::CodeAt(40), "/u1");
    EXPECT_EQ(ChatPhrases::CodeAt(49), "/u0");
    EXPECT_EQ(ChatPhrases::CodeAt(50), "");
    // FindCode has to undo CodeAt for each index, which also proves that no two indexes share a
    // code.
    for (int i = 0; i < ChatPhrases::kCodeCount; ++i) {
        EXPECT_EQ(ChatPhrases::FindCode(ChatPhrases::CodeAt(i)), i) << i;
    }
}

// Item texts as the page's menu holds them: two built-ins and custom slot 2 ("/u3") defined.
std::string ItemText(int index) {
    // The three states of an item matter here: a phrase after the label, a label with nothing
    // after it (40), and no entry, which ItemText turns into an empty string.
    static const std::map<int, std::string> items = {
        {0, "/01 : hello all"},
        {1, "/02 : \xC0\xCF\xCA\xA6\xBA\xC3\xA3\xA1"},  // 老师好！
        {40, "/u1 : "},
        {42, "/u3 : mine {x} <y>"},
    };
    const auto it = items.find(index);
    return it == items.end() ? std::string() : it->second;
}

struct SendCase {
    const char* input;
    SendDecision::Kind kind;
    const char* text;
    int slot;
};

class DecideSend : public ::testing::TestWithParam<SendCase> {};

TEST_P(DecideSend, GivesWhatTheSendCommandDoes) {
    const SendCase& c = GetParam();
    const SendDecision d = ChatPhrases::DecideSend(c.input, ItemText);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.text, c.text);
    // The slot means something only when a phrase is to be defined; the 0 in the other rows is a
    // filler and is not compared.
    if (c.kind == SendDecision::DefineCustom) {
        EXPECT_EQ(d.slot, c.slot);
    }
}

// Blanks are trimmed first, then the first three characters alone pick the code, in either case of
// the letter, and what follows is dropped. A built-in code without an item only clears the input,
// while an empty custom slot asks for a definition: "/U0" is index 49, so slot 9. "/0" is too
// short for a code and goes out as typed.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DecideSend,
    ::testing::Values(
        SendCase{"  /02  ", SendDecision::Send, "\xC0\xCF\xCA\xA6\xBA\xC3\xA3\xA1", 0},
        SendCase{"/02 and more words", SendDecision::Send, "\xC0\xCF\xCA\xA6\xBA\xC3\xA3\xA1", 0},
        SendCase{"/01", SendDecision::Send, "hello all", 0},
        SendCase{"/U3", SendDecision::Send, "mine {x} <y>", 0},
        SendCase{"/u3rest", SendDecision::Send, "mine {x} <y>", 0},
        SendCase{"/09", SendDecision::ClearOnly, "", 0},
        SendCase{"/00 text", SendDecision::ClearOnly, "", 0},
        SendCase{"/u1", SendDecision::DefineCustom, "", 0},
        SendCase{"/U0", SendDecision::DefineCustom, "", 9},
        SendCase{"/0", SendDecision::Send, "/0", 0},
        SendCase{"/x1 hi", SendDecision::Send, "/x1 hi", 0},
        SendCase{"\t a {b} <c> \r\n", SendDecision::Send, "a {b} <c>", 0},
        SendCase{"   ", SendDecision::ClearOnly, "", 0},
        SendCase{"", SendDecision::ClearOnly, "", 0}));

TEST(CustomPhrases, MenuFormUsesTheSlotsCodeDigit) {
    EXPECT_EQ(ChatPhrases::CustomItemText(0, "a"), "/u1 : a");
    EXPECT_EQ(ChatPhrases::CustomItemText(9, ""), "/u0 : ");
    EXPECT_EQ(ChatPhrases::PhraseOfItem("/u0 : "), "");
    EXPECT_EQ(ChatPhrases::PhraseOfItem("/u0 : x"), "x");
}

TEST(UserChatFile, LineEndsOfAnyKindReadTheSame) {
    // The run \r\r\n has to count as one line end; as two it would leave "/u3" empty and push c to
    // "/u4". The last line needs no line end.
    const auto p = ChatPhrases::ParseUserChatFile("a\r\nb\r\r\nc\nd");
    EXPECT_THAT(p, ElementsAre("/u1 : a", "/u2 : b", "/u3 : c", "/u4 : d",
                               "/u5 : ", "/u6 : ", "/u7 : ", "/u8 : ", "/u9 : ", "/u0 : "));
}

TEST(UserChatFile, TwelveLinesFillTenSlotsAndEmptyLinesStayEmpty) {
    const auto p = ChatPhrases::ParseUserChatFile("1\n\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n");
    EXPECT_EQ(p[0], "/u1 : 1");
    EXPECT_EQ(p[1], "/u2 : ");
    EXPECT_EQ(p[9], "/u0 : 10");
}

TEST(UserChatFile, WrittenAsTenCrLfLinesAndReadBack) {
    auto p = ChatPhrases::EmptyCustomPhrases();
    p[0] = ChatPhrases::CustomItemText(0, "\xCE\xE5\xD7\xD3");  // 五子
    p[9] = ChatPhrases::CustomItemText(9, "last");
    const std::string bytes = ChatPhrases::UserChatFileBytes(p);
    // The file holds the bare phrases without their "/u1 : " labels. The eight undefined slots
    // between the two phrases are written as empty lines, which keeps "last" in slot 9 when the
    // bytes are parsed again.
    EXPECT_EQ(bytes, "\xCE\xE5\xD7\xD3\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nlast\r\n");
    EXPECT_EQ(ChatPhrases::ParseUserChatFile(bytes), p);
}

}  // namespace
