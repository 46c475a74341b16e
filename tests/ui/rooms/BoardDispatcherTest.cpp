// Board messages fed through HandleServerMessage to a real classroom page: the shared game, the
// analysis copy, sounds, board-action lines and what the canvas shows.
#include <QCheckBox>
#include <QImage>
#include <QSpinBox>

#include "tests/ui/rooms/RoomFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ten moves on distinct points, none of them on A1 (where the tests put marks) or H8.
const std::string kTenMoves = "0GG1IG0GI1II0FF1JF0FJ1JJ0EE1KE";

// Feeds raw messages to a classroom page and checks four results together: the shared game, the
// analysis copy, the sounds played and the chat lines. The page entered is room 0, so its messages
// carry 00 after the command number. The sound list is emptied once the room is open, so that
// sounds from entering don't count. Tests that need a known position send a whole board first,
// then often clear the sounds or the chat so that only the message under test is seen.
class BoardDispatcher : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        m_page = &Enter(0);
        m_platform.sound.played.clear();
    }
    BoardPanel& Board() { return m_page->Board(); }
    std::vector<std::string> Lines() const { return ChatLines(m_page->Chat()); }
    int MovesPlayed(const char* file) const {
        return static_cast<int>(m_platform.sound.played.count(SoundFile(file)));
    }
    // A whole board of `moves` showing move `current`.
    static std::string WholeBoard(const std::string& moves, int current,
                                  const std::string& marks = "") {
        auto three = [](std::size_t n) {
            const std::string s = std::to_string(n);
            // The numbers must stay below 1000: the size is unsigned, so a fourth digit would wrap
            // 3 - s.size() to a huge length.
            return std::string(3 - s.size(), '0') + s;
        };
        return "[200]00" + three(moves.size() / 3) + three(static_cast<std::size_t>(current)) +
               moves + marks;
    }
    // Grabs one cell of the canvas as drawn now, for comparison with another grab of the same
    // cell. Pending events should be processed first, or a recent change may not be laid out yet.
    QImage CellImage(int x, int y) {
        const PixelRect r = Board().CellRect(x, y);
        return m_page->Canvas()->grab(QRect(r.left, r.top, r.width, r.height)).toImage();
    }
    void SwitchAnalysis(bool on) {
        // The box toggles on each click, so it is clicked only if its state differs from the
        // wanted one.
        if (m_page->Controls().analysis->isChecked() != on) m_page->Controls().analysis->click();
        ASSERT_EQ(Board().Analysis(), on);
    }

    CClassroomPage* m_page = nullptr;
};

TEST_F(BoardDispatcher, AMoveIsPlayedWithItsSoundAndAPurpleLine) {
    Feed("[202]000HH{t}(x)");
    ASSERT_EQ(Board().MainList().m_total, 1);
    // The letters HH become x 8, y 8. The row letter counts from the bottom, so the G of the next
    // move is y 9, shown to the user as row 7.
    EXPECT_EQ(Board().MainList().m_moves[0], (BoardMove{8, 8, 0}));
    EXPECT_EQ(MovesPlayed("Move.wav"), 1);
    Feed("[202]001IG{" + Gbk("老师") + "}(x)");
    EXPECT_THAT(Lines(), ElementsAre("[t - 黑H8#c000c0 n]", "[老师 - 白I7#c000c0 n]"));
}

TEST_F(BoardDispatcher, MalformedMovesAreIgnored) {
    // The cases are a colour other than 0 or 1, a column and a row past O, a missing title, a
    // missing name, a cut-off message and one for another room. None may leave a stone, a line or
    // a sound.
    Feed({"[202]002HH{t}(x)", "[202]000PH{t}(x)", "[202]000HP{t}(x)", "[202]000HH{t}",
          "[202]000HH(x)", "[202]000H", "[202]110HH{t}(x)"});
    EXPECT_EQ(Board().MainList().m_total, 0);
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_TRUE(m_platform.sound.played.isEmpty());
}

// The setting hides the lines but not the actions: the stone is still on the board.
TEST_F(BoardDispatcher, NoBoardActionLineWithShowMoveInfoOff) {
    m_app.settings.showMoveInfo = false;
    Feed({"[202]000HH{t}(x)", "[203]00{t}(x)", "[208]00001{t}(x)", "[212]00001AAA{t}(x)"});
    EXPECT_EQ(Board().MainList().m_total, 1);
    EXPECT_THAT(Lines(), IsEmpty());
}

TEST_F(BoardDispatcher, WholeBoardPlaysOneMoveSoundReadsMarksAfterBMovesAndJumps) {
    // a = 10, b = 6: the marks start at 13 + 18 = 31, inside the move codes; those groups are
    // no marks and are passed over, the real one follows the moves.
    const std::string text = WholeBoard(kTenMoves, 6, "006AAA");
    // Guards the test's own text: 13 characters of header and 30 of moves put the real mark at 43,
    // after the place where reading of marks starts.
    ASSERT_EQ(text.find("006AAA"), 43u);
    Feed(text);
    EXPECT_EQ(Board().MainList().m_total, 10);
    EXPECT_EQ(Board().MainList().m_current, 6);
    EXPECT_EQ(Board().MainList().m_marks, "006AAA");
    EXPECT_THAT(m_platform.sound.played, ElementsAre(SoundFile("Move.wav")));
    // The ten moves make one sound together, and the sound switch must be found on again
    // afterwards.
    EXPECT_TRUE(Board().SoundOn());
    EXPECT_THAT(Lines(), IsEmpty());
    EXPECT_EQ(m_page->Controls().jumpField->value(), 6);

    // a = b = 0: the marks start at 13.
    m_platform.sound.played.clear();
    Feed("[200]00000000000AAB");
    EXPECT_EQ(Board().MainList().m_total, 0);
    EXPECT_EQ(Board().MainList().m_marks, "000AAB");
    // Even an empty board makes the move sound once.
    EXPECT_EQ(MovesPlayed("Move.wav"), 1);
}

// A mark belongs to its move number: one on a point that a later stone of the game covers was
// set while the point was empty, and a whole board must not lose it.
TEST_F(BoardDispatcher, WholeBoardKeepsMarksOnPointsThatLaterStonesCover) {
    // Eight moves shown at move 6; move 7 is black F10 and move 8 white J10.
    const std::string eight = kTenMoves.substr(0, 24);
    Feed(WholeBoard(eight, 6, "006JJA003FJB"));
    EXPECT_EQ(Board().MainList().m_current, 6);
    EXPECT_EQ(Board().MainList().m_marks, "006JJA003FJB");
    // Drawn at move 6 on J10, where no stone stands yet.
    Feed(WholeBoard(eight, 6));
    QApplication::processEvents();
    // The reference picture shows the same move without marks, so that the mark is the only
    // difference between the two pictures.
    const QImage empty = CellImage(10, 6);
    Feed(WholeBoard(eight, 6, "006JJA"));
    QApplication::processEvents();
    EXPECT_NE(CellImage(10, 6), empty);
}

TEST_F(BoardDispatcher, WholeBoardWithTheSoundBoxOffIsSilent) {
    m_page->Controls().sound->click();
    ASSERT_FALSE(Board().SoundOn());
    Feed(WholeBoard(kTenMoves, 10));
    EXPECT_TRUE(m_platform.sound.played.isEmpty());
    // The counterpart of the check with sound on: loading a board must not switch the sound back
    // on for a user who turned it off.
    EXPECT_FALSE(Board().SoundOn());
}

TEST_F(BoardDispatcher, WholeBoardInAnalysisModeLeavesAnalysisFirst) {
    // Nine characters are three moves, so the copy holds four after the click below.
    Feed(WholeBoard(kTenMoves.substr(0, 9), 3));
    SwitchAnalysis(true);
    m_page->Interaction()->LeftClick(8, 8, false);  // an analysis move on the private copy
    ASSERT_EQ(Board().AnalysisList().m_total, 4);
    Feed(WholeBoard(kTenMoves, 10));
    EXPECT_FALSE(Board().Analysis());
    EXPECT_FALSE(m_page->Controls().analysis->isChecked());
    EXPECT_EQ(Board().MainList().m_total, 10);
    EXPECT_EQ(Board().MainList().m_current, 10);
    // The last code, 1KE, is column 11 and row letter E, the fifth from the bottom, which is y 11.
    EXPECT_EQ(Board().MainList().m_moves[9], (BoardMove{11, 11, 1}));
    EXPECT_TRUE(m_page->Controls().refresh->isEnabled());
}

// One message and its expected effect on a game of ten moves shown at move 5. The analysis test
// leaves the action empty because it doesn't compare lines.
struct StepCase {
    std::string message;
    int current;         // the shared game's position afterwards, from 10 moves at move 5
    int total;           // and its move count
    std::string action;  // the board-action line
};

TEST_F(BoardDispatcher, NavigationMessagesMoveTheSharedGame) {
    // Going to the first move stops at 1, not 0. A jump to 0 also lands on 1, although its line
    // still names 0.
    const std::vector<StepCase> cases = {
        {"[203]00{t}(x)", 4, 10, "[t - 回退#c000c0 n]"},
        {"[204]00{t}(x)", 6, 10, "[t - 前进#c000c0 n]"},
        {"[205]00{t}(x)", 1, 10, "[t - 回第一手#c000c0 n]"},
        {"[206]00{t}(x)", 10, 10, "[t - 到最后一手#c000c0 n]"},
        {"[207]00{t}(x)", 0, 0, "[t - 清空棋盘#c000c0 n]"},
        {"[208]00008{t}(x)", 8, 10, "[t - 跳转到第8手#c000c0 n]"},
        {"[208]00000{t}(x)", 1, 10, "[t - 跳转到第0手#c000c0 n]"},
    };
    for (const StepCase& c : cases) {
        // Sends the start position again for each case, since clearing would otherwise leave
        // nothing for the later ones.
        Feed(WholeBoard(kTenMoves, 5));
        m_page->Chat()->clear();
        Feed(c.message);
        EXPECT_EQ(Board().MainList().m_current, c.current) << c.message;
        EXPECT_EQ(Board().MainList().m_total, c.total) << c.message;
        EXPECT_THAT(Lines(), ElementsAre(c.action)) << c.message;
    }
}

TEST_F(BoardDispatcher, NavigationInAnalysisModeChangesTheSharedGameOnly) {
    // The jump to 225, the number of points on the board, is still accepted and ends at the last
    // move, 10. The next number up is refused in the test after this one.
    const std::vector<StepCase> cases = {
        {"[203]00{t}(x)", 4, 10, ""},     {"[204]00{t}(x)", 6, 10, ""},
        {"[205]00{t}(x)", 1, 10, ""},     {"[206]00{t}(x)", 10, 10, ""},
        {"[207]00{t}(x)", 0, 0, ""},      {"[208]00008{t}(x)", 8, 10, ""},
        {"[208]00225{t}(x)", 10, 10, ""},
    };
    for (const StepCase& c : cases) {
        // Analysis is left and entered again around the whole board, so that each case gets a
        // fresh copy of the game at move 5.
        SwitchAnalysis(false);
        Feed(WholeBoard(kTenMoves, 5));
        SwitchAnalysis(true);
        // Kept by value, so that later changes to the page's copy would show up in the comparison.
        const MoveList copy = Board().AnalysisList();
        m_platform.sound.played.clear();
        Feed(c.message);
        EXPECT_EQ(Board().MainList().m_current, c.current) << c.message;
        EXPECT_EQ(Board().MainList().m_total, c.total) << c.message;
        EXPECT_EQ(Board().AnalysisList().m_current, copy.m_current) << c.message;
        EXPECT_EQ(Board().AnalysisList().m_total, copy.m_total) << c.message;
        EXPECT_TRUE(m_platform.sound.played.isEmpty()) << c.message;
    }
    // At the start of the game a step back stays at 0.
    SwitchAnalysis(false);
    Feed("[207]00{t}(x)");
    SwitchAnalysis(true);
    Feed("[203]00{t}(x)");
    EXPECT_EQ(Board().MainList().m_current, 0);
}

TEST_F(BoardDispatcher, JumpBeyondTheBoardIsIgnored) {
    Feed(WholeBoard(kTenMoves, 5));
    m_page->Chat()->clear();
    Feed({"[208]00226{t}(x)", "[208]00999{t}(x)", "[208]00005{t}"});
    EXPECT_EQ(Board().MainList().m_current, 5);
    EXPECT_THAT(Lines(), IsEmpty());
    // The same jump with its title is accepted and gives a line, although move 5 is already shown.
    // This shows that the missing title was what stopped the one before.
    Feed("[208]00005{t}(x)");
    EXPECT_THAT(Lines(), ElementsAre("[t - 跳转到第5手#c000c0 n]"));
}

TEST_F(BoardDispatcher, AMarkIsDrawnOnlyAtItsOwnMove) {
    Feed(WholeBoard(kTenMoves, 5));
    // Taken before any mark exists, as the picture of the bare point that the later grabs are
    // compared with.
    const QImage empty = CellImage(8, 8);
    m_page->Chat()->clear();

    Feed("[212]00007HHA{t}(x)");  // for move 7 while move 5 shows: kept for later
    EXPECT_EQ(Board().MainList().m_marks, "007HHA");
    QApplication::processEvents();
    EXPECT_EQ(CellImage(8, 8), empty);

    Feed("[212]00005HHB{t}(x)");  // for the shown move: drawn at once
    EXPECT_EQ(Board().MainList().m_marks, "007HHA005HHB");
    QApplication::processEvents();
    EXPECT_NE(CellImage(8, 8), empty);

    // A blank in place of the letter removes the mark of move 5. The one kept for move 7 on the
    // same point stays, so marks are matched by move number as well as by point.
    Feed("[212]00005HH {t}(x)");
    EXPECT_EQ(Board().MainList().m_marks, "007HHA");
    QApplication::processEvents();
    EXPECT_EQ(CellImage(8, 8), empty);

    Feed("[212]00005HHa{t}(x)");  // not a mark letter
    EXPECT_THAT(Lines(), ElementsAre("[t - 标记 H8(A)#c000c0 n]", "[t - 标记 H8(B)#c000c0 n]",
                                     "[t - 取消标记 H8#c000c0 n]"));
}

// The mark goes to the shared game, and the copy that the user is looking at stays without it.
TEST_F(BoardDispatcher, MarksInAnalysisModeAreStoredOnTheSharedGame) {
    Feed(WholeBoard(kTenMoves, 5));
    SwitchAnalysis(true);
    Feed("[212]00005HHA{t}(x)");
    EXPECT_EQ(Board().MainList().m_marks, "005HHA");
    EXPECT_EQ(Board().AnalysisList().m_marks, "");
}

TEST_F(BoardDispatcher, GameLoadedReplacesTheBoardWithOneSound) {
    Feed(WholeBoard(kTenMoves, 10));
    m_platform.sound.played.clear();
    m_page->Chat()->clear();
    Feed("[201]00{t}(x)0030HH1IH0HI");
    EXPECT_EQ(Board().MainList().m_total, 3);
    EXPECT_EQ(Board().MainList().m_current, 3);
    EXPECT_EQ(Board().MainList().m_moves[2], (BoardMove{8, 7, 0}));
    EXPECT_THAT(m_platform.sound.played, ElementsAre(SoundFile("Move.wav")));
    EXPECT_THAT(Lines(), ElementsAre("[t - 调入3手棋#c000c0 n]"));
}

// Loading during analysis replaces the moves of the shared game but keeps its marks, and the
// private copy stays as it was. The sound is still played once.
TEST_F(BoardDispatcher, GameLoadedInAnalysisModeRestartsTheSharedGameUnseen) {
    Feed(WholeBoard(kTenMoves, 10, "010AAA"));
    SwitchAnalysis(true);
    const MoveList copy = Board().AnalysisList();
    m_platform.sound.played.clear();
    Feed("[201]00{t}(x)0020HH1IH");
    EXPECT_EQ(Board().MainList().m_total, 2);
    EXPECT_EQ(Board().MainList().m_current, 2);
    EXPECT_EQ(Board().MainList().m_marks, "010AAA");
    EXPECT_EQ(Board().AnalysisList().m_total, copy.m_total);
    EXPECT_EQ(MovesPlayed("Move.wav"), 1);
    // Switching analysis off shows the loaded game.
    SwitchAnalysis(false);
    // Cell counts from 0, so (7, 7) is H8. The ten earlier moves leave that point empty, so a
    // black stone there must come from the loaded game.
    EXPECT_EQ(Board().Judge().Cell(7, 7), RenjuJudge::kBlack);
}

TEST_F(BoardDispatcher, AMoveInAnalysisModeJoinsTheSharedGameUnseen) {
    Feed(WholeBoard("0GG", 1));
    SwitchAnalysis(true);
    m_platform.sound.played.clear();
    Feed("[202]001HH{t}(x)");
    EXPECT_EQ(Board().MainList().m_total, 2);
    EXPECT_EQ(Board().AnalysisList().m_total, 1);
    // Unlike the navigation messages, a move is heard during analysis even though the board in
    // view doesn't change.
    EXPECT_EQ(MovesPlayed("Move.wav"), 1);
    SwitchAnalysis(false);
    EXPECT_EQ(Board().Judge().Cell(7, 7), RenjuJudge::kWhite);
}

// The two digits after the command number are 03 here, while the page belongs to room 0. A move, a
// whole board and a clear must all pass it by.
TEST_F(BoardDispatcher, BoardMessagesForAnotherRoomLeaveThisBoardAlone) {
    Feed({"[202]030HH{t}(x)", "[200]0300100100HH", "[207]03{t}(x)"});
    EXPECT_EQ(Board().MainList().m_total, 0);
    EXPECT_THAT(Lines(), IsEmpty());
}

}  // namespace
