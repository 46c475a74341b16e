// Recognising server messages, the field rules, numbers, tails and the client's builders.
#include <gmock/gmock.h>

#include <climits>

#include "core/protocol/ProtocolMessage.h"

namespace {

// Takes protocol text apart and builds it, checking both against literal byte strings. Msg passes
// the text to ProtocolMessage::Recognise, which gives nothing unless a bracketed three-digit code
// opens it; tests that dereference the result at once depend on their literal having one.
// Accessors then read the same text in two ways, by delimiter (Brace, Paren, Angle) or by byte
// offset (Room, NumberAt). Free functions such as FindField, TextToInt and CutAtCharacter get
// plain text without a message. Text is handled as GBK bytes, in which a two-byte character may
// end in a byte that looks like a delimiter.
std::optional<ProtocolMessage> Msg(std::string text) {
    return ProtocolMessage::Recognise(std::move(text));
}

TEST(ProtocolMessageRecognise, AcceptsOnlyBracketedThreeDigitCodes) {
    struct Case {
        std::string text;
        std::optional<int> code;
    } cases[] = {
        {"[005]", 5},
        {"[005]{a}(b)<c>1", 5},
        {"[500]", 500},
        {"[000]", 0},
        {"[05]x", std::nullopt},
        {"[0a5]...", std::nullopt},
        {"[5]...", std::nullopt},
        {"[00", std::nullopt},
        {"", std::nullopt},
        {"(005]", std::nullopt},
        {"[005)", std::nullopt},
        {" [005]", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = Msg(c.text);
        // Presence is compared before the value: once this passes, a recognised message means
        // c.code holds a number too, so the dereference below has something to read.
        ASSERT_EQ(m.has_value(), c.code.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(CodeNumber(m->Code()), *c.code) << c.text;
        }
    }
}

TEST(ProtocolMessageFields, PublicChatExampleYieldsRoomNameLevelAndText) {
    const auto m = Msg("[100]03{ab}(x)<4>hi");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Room(), 3);
    EXPECT_EQ(m->Brace(), "ab");
    EXPECT_EQ(m->Paren(), "x");
    // Angle yields optional text, not a number; the digit has to go through TextToInt, here "4" to
    // 4.
    EXPECT_EQ(TextToInt(*m->Angle()), 4);
    EXPECT_EQ(m->TailAfterAngle(), "hi");
}

// A field runs from the first opening to the first closing character of the whole text, with no
// regard to nesting or to other fields. In "[100]03{a)b}(x)<4>hi" the first ")" is byte 9 and the
// first "(" byte 12, so the pair is the wrong way round and no value results.
TEST(ProtocolMessageFields, FirstOccurrenceRule) {
    struct Case {
        std::string text;
        char open, close;
        // Optional keeps two results apart: "{}" is a field that is there and empty, while a
        // missing or reversed pair gives no value.
        std::optional<std::string> value;
    } cases[] = {
        // A ")" inside the name comes before "(": the parenthesis field is absent.
        {"[100]03{a)b}(x)<4>hi", '(', ')', std::nullopt},
        {"[100]03{a)b}(x)<4>hi", '{', '}', "a)b"},
        {"[101]{}<me>", '{', '}', ""},
        {"[010]{abc", '{', '}', std::nullopt},
        {"[010]abc}", '{', '}', std::nullopt},
        {"[010]}{abc}", '{', '}', std::nullopt},
        // Order of the kinds does not matter.
        {"[104]<b>{a}", '<', '>', "b"},
        {"[104]<b>{a}", '{', '}', "a"},
        // The value ends at the first closing character.
        {"[002]{a}b}", '{', '}', "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindField(c.text, c.open, c.close), c.value) << c.text << " " << c.open;
}

TEST(ProtocolMessageFields, TrailByteEqualToDelimiterIsNotADelimiter) {
    // 倉 = 82 7D: its second byte is "}". 調 = D5 7B: its second byte is "{".
    const std::string text = "[005]{\x82\x7D}(x)<y>1";
    EXPECT_EQ(FindField(text, '{', '}'), std::string("\x82\x7D"));
    // The byte 7B at offset 6 belongs to the character that starts at 5, so the search has to step
    // over the pair and find the real "{" at 7.
    const std::string opens = "[005]\xD5\x7B{a}";
    EXPECT_EQ(FindField(opens, '{', '}'), "a");
    // A real "}" right after a lead byte's pair still counts.
    EXPECT_EQ(FindDelimiter("\x82\x7D}", '}'), 2u);
    // A lead byte at the very end is only itself.
    EXPECT_EQ(FindDelimiter("ab\x82", '}'), std::string_view::npos);
}

// The tail is everything behind the first ">" of the text, even if that stands inside a name: here
// it is byte 9, so the rest of the name and the later fields come along. Without any ">" there is
// no tail, which differs from an empty one.
TEST(ProtocolMessageFields, ChatTailStartsAfterFirstAngleWhereverItStands) {
    const auto m = Msg("[100]00{a>b}(x)<4>hi");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TailAfterAngle(), "b}(x)<4>hi");
    EXPECT_FALSE(Msg("[100]00{a}")->TailAfterAngle());
}

// Leading blanks and tabs are skipped, one sign is accepted, and digits count up to the first
// other character, so "  42x" gives 42. Text without digits gives 0, which callers cannot tell
// from a real "0". Values beyond the int range stop at INT_MAX or INT_MIN instead of wrapping.
TEST(ProtocolMessageNumbers, TextToIntRule) {
    struct Case {
        std::string_view text;
        int value;
    } cases[] = {
        {"12", 12},
        {"007", 7},
        {"  42x", 42},
        {"\t-3", -3},
        {"+5", 5},
        {"", 0},
        {"x1", 0},
        {"-", 0},
        {"0 ", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2046", 2046},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

// Text that is no number, or is missing, counts as room 0, whereas a number outside the range
// gives no room: "xx" yields 0, but "11" and "-1" yield nothing.
TEST(ProtocolMessageNumbers, RoomNumberOnlyZeroToTen) {
    struct Case {
        std::string text;
        std::optional<int> room;
    } cases[] = {
        {"[209]11{ab}(x)<y>1", std::nullopt}, {"[209]0 {ab}(x)<y>1", 0}, {"[209]10{ab}(x)<y>1", 10},
        {"[209]-1{ab}", std::nullopt},        {"[209]xx{ab}", 0},        {"[200]", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Msg(c.text)->Room(), c.room) << c.text;
}

TEST(ProtocolMessageNumbers, LevelDigitAndFixedWidthNumbers) {
    // The level is the character right after ">", so the digits of the address inside the angle
    // field do not disturb it. A non-digit there, or no angle field at all, gives 0.
    EXPECT_EQ(Msg("[209]03{a}(x)<10.0.0.1>2")->LevelDigit(), 2);
    EXPECT_EQ(Msg("[209]03{a}(x)<y>x")->LevelDigit(), 0);
    EXPECT_EQ(Msg("[005]")->LevelDigit(), 0);
    const auto board = Msg("[200]01010006");
    // Offsets count from the "[" and the second argument is a width: bytes 5-6 are "01", bytes 7-9
    // "010" and bytes 10-12 "006".
    EXPECT_EQ(board->NumberAt(7, 3), 10);
    EXPECT_EQ(board->NumberAt(10, 3), 6);
    // An offset behind the end reads as 0 instead of failing; the next check shows that a width
    // larger than the remaining four digits just takes what is there.
    EXPECT_EQ(board->NumberAt(40, 3), 0);
    EXPECT_EQ(Msg("[011]2046")->NumberAt(5, 10), 2046);
    EXPECT_EQ(UserLevel::FromDigit(4), UserLevel::Teacher);
    // Digits without a level of their own fall back to the lowest one, so an unexpected digit
    // grants no rights.
    EXPECT_EQ(UserLevel::FromDigit(7), UserLevel::Guest);
    EXPECT_EQ(UserLevel::FromDigit(-1), UserLevel::Guest);
}

TEST(ProtocolMessageTails, NameListFromOffsetFive) {
    EXPECT_EQ(Msg("[300]a|b|")->TailAfterCode(), "a|b|");
    EXPECT_EQ(Msg("[300]")->TailAfterCode(), "");
}

// The limit is in bytes and a pair that would be split is dropped whole, so the result can be one
// byte shorter than allowed: four bytes cut at 3 leave 2.
TEST(ProtocolMessageCut, NeverSplitsACharacter) {
    EXPECT_EQ(CutAtCharacter("ab", 5), "ab");
    EXPECT_EQ(CutAtCharacter("a\xCE\xE5", 2), "a");
    EXPECT_EQ(CutAtCharacter("a\xCE\xE5", 3), "a\xCE\xE5");
    EXPECT_EQ(CutAtCharacter("\xCE\xE5\xD7\xD3", 3), "\xCE\xE5");
}

// Padding differs by message: PublicChat writes room 3 as "03", but EnterRoom and LeaveRoom write
// the bare number. LoadGame puts the count of three-byte moves before them, so the six bytes
// "0HH1HI" become "002" and the moves. SetRoomOpenStates sends its bits in decimal with the lowest
// one set, turning 6 into 7 and leaving 2047 as it is.
TEST(ToServerBuilders, Shapes) {
    const std::string user = "\xCE\xE5\xD7\xD3";  // 五子
    struct Case {
        std::string built, expected;
    } cases[] = {
        {ToServer::Login("ab", "pw", "021"), "[000]{ab}<pw>021"},
        {ToServer::Login("Guest", "", "021"), "[000]{Guest}<>021"},
        {ToServer::Logout(user), "[001]{" + user + "}"},
        {ToServer::KeepAlive(), "[003]"},
        {ToServer::PublicChat(3, "ab", "hi"), "[100]03{ab}hi"},
        {ToServer::PrivateChat("p", "me", "hi"), "[101]{p}<me>hi"},
        {ToServer::DoNotDisturbReply("s", "me"), "[104]{s}<me>"},
        {ToServer::AnswerRollCall(), "[105]"},
        {ToServer::RequestBoard(10), "[200]10"},
        {ToServer::LoadGame(0, "t", "0HH1HI"), "[201]00{t}0020HH1HI"},
        {ToServer::PlayMove(0, "0HH", "t"), "[202]000HH{t}"},
        {ToServer::StepBack(1, "t"), "[203]01{t}"},
        {ToServer::StepForward(1, "t"), "[204]01{t}"},
        {ToServer::GoToFirstMove(1, "t"), "[205]01{t}"},
        {ToServer::GoToLastMove(1, "t"), "[206]01{t}"},
        {ToServer::ClearBoard(1, "t"), "[207]01{t}"},
        {ToServer::JumpToMove(2, 5, "t"), "[208]02005{t}"},
        {ToServer::EnterRoom(0), "[209]0"},
        {ToServer::EnterRoom(10), "[209]10"},
        {ToServer::LeaveRoom(3), "[210]3"},
        {ToServer::SetMark(0, "005HHA", "t"), "[212]00005HHA{t}"},
        {ToServer::StartLesson(), "[300]"},
        {ToServer::AllowBoardUse("s"), "[301]00{s}"},
        {ToServer::ForbidBoardUse("s"), "[302]00{s}"},
        {ToServer::StartRollCall(), "[305]"},
        {ToServer::EndLesson(), "[306]"},
        {ToServer::RemoveUser(4, "s"), "[307]04{s}"},
        {ToServer::WarnUser(4, "s"), "[308]04{s}"},
        {ToServer::RequestCourseRecord(2024, 3, 9), "[309]20240309.lcr"},
        {ToServer::RefreshUserDatabase(), "[317]"},
        {ToServer::SetRoomOpenStates(6), "[318]7"},
        {ToServer::SetRoomOpenStates(2047), "[318]2047"},
        {ToServer::SetTeacherPassword("x"), "[319]x"},
        {ToServer::SetSystemMessage("m"), "[320]m"},
        {ToServer::RequestBlockedAddresses(), "[500]"},
        {ToServer::BlockAddressTemporarily("1.2.3.4"), "[501]1.2.3.4"},
        {ToServer::LiftTemporaryBlock("1.2.3.4"), "[502]1.2.3.4"},
        {ToServer::BlockAddressPermanently("1.2.3.*"), "[503]1.2.3.*"},
        {ToServer::LiftPermanentBlock("1.2.3.*"), "[504]1.2.3.*"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

}  // namespace
