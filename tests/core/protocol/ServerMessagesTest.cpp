// The server's message builders: exact shapes, the whole-board layout that readers cut marks
// from, and the 1023-byte limit of the client's receive buffer.
#include <gtest/gtest.h>

#include "core/protocol/ServerMessages.h"

namespace SM = ServerMessages;

namespace {

// Compares the server's built messages byte for byte, then checks how they behave when their
// content outgrows the client's buffer. The builders take a level digit and write the matching
// level name in parentheses; kTeacher holds those bytes for level 4. Content that is too long is
// shortened in a way that suits its kind: marks go as whole entries, name lists end at a name, and
// free text ends at a character.
const std::string kTeacher = "\xBD\xCC\xCA\xA6";

// Separators differ between lists: lesson names have a space between them and none at the end,
// while each blocked address is followed by "|". Numbers have fixed widths, as readers find them
// by offset: AccountsReloaded(123, 45) gives "00123" and "00045".
TEST(ServerMessagesTest, Shapes) {
    const struct {
        std::string built, expected;
    } cases[] = {
        {SM::UserOnline("ab", 4, "10.0.0.1"), "[005]{ab}(" + kTeacher + ")<10.0.0.1>4"},
        {SM::LoggedInAs("Guest3", 0, "-"), "[006]{Guest3}(\xB9\xFD\xBF\xCD)<->0"},
        {SM::ConnectionDropped("ab", 4), "[009]{ab}(" + kTeacher + ")"},
        {SM::OpenRooms(2047), "[011]2047"},
        {SM::PublicChat(3, "ab", 4, "hi"), "[100]03{ab}(" + kTeacher + ")<4>hi"},
        {SM::PrivateRefused("me", "other"), "[104]{me}<other>"},
        {SM::GameLoaded(0, "ab", 4, "0HH1II"), "[201]00{ab}(" + kTeacher + ")0020HH1II"},
        {SM::JumpedTo(10, 5, "ab", 4), "[208]10005{ab}(" + kTeacher + ")"},
        {SM::EnteredRoom(3, "a", 2, "-"), "[209]03{a}(\xBB\xE1\xD4\xB1)<->2"},
        {SM::MarkSet(0, "005HHA", "ab", 4), "[212]00005HHA{ab}(" + kTeacher + ")"},
        {SM::LessonStarted({"a", "b"}), "[300]a b"},
        {SM::LessonEnded({}), "[306]"},
        {SM::BoardAllowed("a"), "[301]00{a}"},
        {SM::RecordLineCount(3), "[309]2000003"},
        {SM::AccountsReloaded(123, 45), "[317]0012300045"},
        {SM::VersionTooOld("where", 22), "[405]{where}022"},
        {SM::BlockLists({"1.2.3.4", "5.6.7.*"}, {}), "[500]{1.2.3.4|5.6.7.*|}<>"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(ServerMessagesTest, WholeBoardKeepsTheMarksWhereReadersLookForThem) {
    // Readers take the marks from offset 13 + 3 x current, in steps of six bytes.
    const struct {
        std::string moves;
        int current;
        std::string expected;
    } cases[] = {
        {"", 0, "[200]00000000002AAB"},
        {"0HH1II", 2, "[200]000020020HH1II002AAB"},
        // One move beyond the one shown: filler makes the step even.
        {"0HH1II", 1, "[200]000020010HH1II000002AAB"},
        {"0HH1II0JJ", 1, "[200]000030010HH1II0JJ002AAB"},
    };
    for (const auto& c : cases) {
        // The head takes 13 bytes: code 5, room 2, total 3, current 3. With two moves and current
        // 1, readers start at 13 + 3 = 16, but the moves end at 19; three filler bytes put the
        // mark at 22, exactly one step of six further on.
        const std::string board = SM::WholeBoard(0, c.moves, c.current, {"002AAB"});
        EXPECT_EQ(board, c.expected);
        const size_t marksAt = 13 + 3 * static_cast<size_t>(c.current);
        EXPECT_EQ(board.substr(board.size() - 6), "002AAB");
        EXPECT_EQ((board.size() - 6 - marksAt) % 6, 0u) << c.expected;
    }
}

TEST(ServerMessagesTest, WholeBoardFitsTheReceiveBufferShownMarksFirst) {
    std::string moves;
    // Column i % 15 and row i / 15 give each of the 225 moves its own cell, from "AA" for i = 0 to
    // "OO" for i = 224.
    for (int i = 0; i < 225; ++i)
        moves += std::string("0") + char('A' + i % 15) + char('A' + i / 15);
    std::vector<std::string> marks;
    for (int i = 0; i < 100; ++i) marks.push_back("001AAZ");
    // The mark of the shown move is added last on purpose. Head and moves take 13 + 675 = 688
    // bytes, which leaves 335, or 55 marks out of 101; in list order this one would be lost.
    marks.push_back("225OOA");
    const std::string board = SM::WholeBoard(0, moves, 225, marks);
    EXPECT_LE(board.size(), SM::kMaxText);
    EXPECT_EQ(board.substr(13 + 675, 6), "225OOA");
}

TEST(ServerMessagesTest, FreeTextIsCutAtACharacterWithinTheLimit) {
    // A double-byte character straddling the limit is dropped whole.
    std::string text(1023 - 17, 'x');
    text[text.size() - 1] = '\xD5';
    text +=
        "\x7B"
        "tail";
    const std::string chat = SM::PublicChat(0, "ab", 4, text);
    EXPECT_LE(chat.size(), SM::kMaxText);
    EXPECT_NE(static_cast<unsigned char>(chat.back()), 0xD5);
    EXPECT_EQ(SM::Notice(std::string(2000, 'n')).size(), SM::kMaxText);
    // The limit covers the finished message, so the text inside gives way and the closing brace
    // stays; without it a reader would find no field.
    EXPECT_EQ(SM::Notice(std::string(2000, 'n')).back(), '}');
}

TEST(ServerMessagesTest, NameListsThatDoNotFitEndWithAWholeName) {
    // 2,000 students at a lesson's start: 101 names of nine bytes fit, with the
    // spaces between them.
    std::vector<std::string> names;
    // The modulo keeps the number between 10 and 99, so every name has nine bytes and the sum
    // below holds.
    for (int i = 0; i < 2000; ++i) names.push_back("Student" + std::to_string(10 + i % 90));
    for (const std::string& list :
         {SM::LessonStarted(names), SM::LessonEnded(names), SM::RollCallEnded(names)}) {
        EXPECT_LE(list.size(), SM::kMaxText);
        const std::string tail = list.substr(list.rfind(' ') + 1);
        EXPECT_EQ(tail.size(), 9u) << tail;
        // Each name costs ten bytes with its space, and the last one needs none: 5 + 1010 - 1 =
        // 1014. One more name would make 1024, a single byte too many.
        EXPECT_EQ(list.size(), 5u + 101 * 10 - 1) << "as many as fit";
    }
}

}  // namespace
