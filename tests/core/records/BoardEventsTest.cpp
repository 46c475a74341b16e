// One meaning for every board event: what a decoded event does to a board, with analysis off
// and on, the sounds of a rebuilt board and the action line it writes.
#include <gmock/gmock.h>

#include "core/board/BoardPanel.h"
#include "core/records/BoardEvents.h"
#include "support/core/ChatLinesRecorder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Feeds server messages to a real BoardPanel and watches what comes out. Event recognises and
// decodes a text, Board::Apply passes the result to ApplyBoardEvent, and the effects are read from
// three places: the panel's move lists, the chat lines in the recorder and the sounds collected by
// Host. A panel holds a main list, which is the shared game, and an analysis list, the user's own
// copy. The table of cases runs once with analysis off and once with it on, to show that events
// reach the first and leave the second alone.
class Host : public BoardHost {
public:
    void InvalidateCell(int, int) override {}
    void InvalidateBoard() override {}
    void InvalidateIndicator() override {}
    // The setting stays on here, so the panel's own switch, SetSoundOn, is what the sound test
    // varies.
    bool MoveSoundEnabled() const override { return true; }
    void PlayBoardSound(BoardSound sound) override { sounds.push_back(sound); }
    void AppendChatPiece(const ChatPiece&) override {}
    void RefreshControls() override {}
    void ShowJumpNumber(int) override {}
    std::vector<BoardSound> sounds;
};

// Expects text that is a valid message and also a board event. EXPECT is used since the ASSERT
// macros need a function that returns void; the text is printed to show which case failed.
FromServer::BoardEvent Event(const std::string& text) {
    const auto m = ProtocolMessage::Recognise(text);
    EXPECT_TRUE(m) << text;
    const auto event = FromServer::DecodeBoardEvent(*m);
    EXPECT_TRUE(event) << text;
    return *event;
}

// Each instance starts with three moves played and the third one shown, which is the position the
// table's numbers build on. The host is declared before the panel because members are built in
// that order and the panel is constructed with it.
struct Board {
    Host host;
    ChatLinesRecorder lines;
    BoardPanel board{host};
    Board() {
        board.SetSoundOn(true);
        for (const char* code : {"0HH", "1II", "0JJ"}) board.AddMove(code);
        // Forgets whatever the three opening moves played, so that later checks see the sounds of
        // the applied event alone.
        host.sounds.clear();
    }
    void Apply(const std::string& text) { ApplyBoardEvent(board, Event(text), lines); }
};

// Runs to m_total, not m_current, so moves that were stepped back over are still listed.
std::string Moves(const MoveList& list) {
    std::string codes;
    for (int i = 0; i < list.m_total; ++i) codes += MoveCodeOf(list.m_moves[i]);
    return codes;
}

struct Case {
    const char* text;
    std::string line;                // GBK
    int shownTotal, shownCurrent;    // the board's main list with analysis off
    int unseenTotal, unseenCurrent;  // the main list with analysis on
};

// Numbers follow from the opening position of 3 moves with 3 shown. Stepping back moves the
// position and deletes nothing, giving 3 and 2; stepping forward at the end changes nothing. A
// jump to 9 stops at 3, though its line still names 9. Loading a game replaces the list, hence 2
// and 2.
const Case kCases[] = {
    {"[202]001AA{t}(x)",
     "t - \xB0\xD7"
     "A1",
     4, 4, 4, 4},
    {"[203]00{t}(x)", "t - \xBB\xD8\xCD\xCB", 3, 2, 3, 2},
    {"[204]00{t}(x)", "t - \xC7\xB0\xBD\xF8", 3, 3, 3, 3},
    {"[205]00{t}(x)", "t - \xBB\xD8\xB5\xDA\xD2\xBB\xCA\xD6", 3, 1, 3, 1},
    {"[206]00{t}(x)", "t - \xB5\xBD\xD7\xEE\xBA\xF3\xD2\xBB\xCA\xD6", 3, 3, 3, 3},
    {"[207]00{t}(x)", "t - \xC7\xE5\xBF\xD5\xC6\xE5\xC5\xCC", 0, 0, 0, 0},
    {"[208]00002{t}(x)",
     "t - \xCC\xF8\xD7\xAA\xB5\xBD\xB5\xDA"
     "2\xCA\xD6",
     3, 2, 3, 2},
    {"[208]00009{t}(x)",
     "t - \xCC\xF8\xD7\xAA\xB5\xBD\xB5\xDA"
     "9\xCA\xD6",
     3, 3, 3, 3},
    {"[212]00003AAA{t}(x)", "t - \xB1\xEA\xBC\xC7 A1(A)", 3, 3, 3, 3},
    {"[212]00003AA {t}(x)", "t - \xC8\xA1\xCF\xFB\xB1\xEA\xBC\xC7 A1", 3, 3, 3, 3},
    {"[201]00{t}(x)0020AA1BB",
     "t - \xB5\xF7\xC8\xEB"
     "2\xCA\xD6\xC6\xE5",
     2, 2, 2, 2},
};

TEST(BoardEvents, EachEventChangesTheSharedGameAndNamesItsSender) {
    for (const Case& c : kCases) {
        Board shown;
        shown.Apply(c.text);
        EXPECT_EQ(shown.lines.Text(), std::vector<std::string>{c.line}) << c.text;
        EXPECT_EQ(shown.board.MainList().m_total, c.shownTotal) << c.text;
        EXPECT_EQ(shown.board.MainList().m_current, c.shownCurrent) << c.text;
        for (const ChatPiece& piece : shown.lines.pieces) {
            EXPECT_EQ(piece.rgb, 0xC000C0u) << c.text;
            EXPECT_FALSE(piece.bold) << c.text;
        }

        // Analysing: the same change reaches the shared game unseen; the copy stays.
        Board analysing;
        analysing.board.ToggleAnalysis(true);
        // The extra move makes the copy differ from the shared game; an event that touched the
        // wrong list would show in the checks of the analysis list below.
        analysing.board.AddMove("1KK");
        analysing.Apply(c.text);
        EXPECT_EQ(analysing.lines.Text(), std::vector<std::string>{c.line}) << c.text;
        EXPECT_EQ(analysing.board.MainList().m_total, c.unseenTotal) << c.text;
        EXPECT_EQ(analysing.board.MainList().m_current, c.unseenCurrent) << c.text;
        EXPECT_EQ(Moves(analysing.board.AnalysisList()), "0HH1II0JJ1KK") << c.text;
        EXPECT_EQ(analysing.board.AnalysisList().m_current, 4) << c.text;
    }
}

TEST(BoardEvents, RebuildsPlayOneMoveSound) {
    Board whole;
    // Room "00", total "003" and current "003" are followed by three moves. They are placed in one
    // go, so one sound is due, not three.
    whole.Apply(
        "[200]00003003"
        "0AA1BB0CC");
    EXPECT_THAT(whole.host.sounds, ElementsAre(BoardSound::Move));
    EXPECT_EQ(Moves(whole.board.MainList()), "0AA1BB0CC");
    EXPECT_THAT(whole.lines.pieces, IsEmpty());  // a whole board names nobody

    Board loaded;
    loaded.Apply("[201]00{t}(x)0030AA1BB0CC");
    EXPECT_THAT(loaded.host.sounds, ElementsAre(BoardSound::Move));

    loaded.board.SetSoundOn(false);
    // Cleared after the switch is turned off, so that the sound of the first load cannot be
    // mistaken for one of the second.
    loaded.host.sounds.clear();
    loaded.Apply("[201]00{t}(x)0010AA");
    EXPECT_THAT(loaded.host.sounds, IsEmpty());
    EXPECT_FALSE(loaded.board.SoundOn());  // the switch is restored, not turned on
}

TEST(BoardEvents, MarksOfTheShownMoveAreSetOthersKept) {
    // The new board shows move 3. In "00003BBD" that is room "00", move "003", cell "BB" and mark
    // "D".
    Board b;
    b.Apply("[212]00002AAA{t}(x)");  // move 2 while 3 shows: kept, not shown
    b.Apply("[212]00002AAB{t}(x)");  // a kept mark is never replaced
    b.Apply("[212]00003HHC{t}(x)");  // the shown move, on a stone: refused
    b.Apply("[212]00003BBD{t}(x)");
    // Marks are kept as one string of six-byte entries in order of arrival; the refused "002AAB"
    // and "003HHC" leave no trace in it.
    EXPECT_EQ(b.board.MainList().m_marks, "002AAA003BBD");
}

}  // namespace
