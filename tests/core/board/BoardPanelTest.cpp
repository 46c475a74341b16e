// BoardPanel against a recording host: list effects, repainted cells, sounds, announcements,
// move control, analysis mode and marks.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include "core/board/BoardPanel.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Drives a board panel with move codes, marks, jumps and tree edits, and checks its lists and
// referee as well as the calls it makes on a host that writes them down. Setup leaves traces in
// that host too, so tests clear it right before the operation they measure. The referee is often
// compared with a fresh one that replays the shown moves, which catches a position updated wrongly
// step by step. A code is colour, column and row letter; rows count upwards while y counts
// downwards, so 1II is x 9, y 7 and reads I9.
std::string PointName(int x, int y) { return ColumnLetter(x) + std::to_string(RowNumber(y)); }

// Callbacks leave their kind in one shared list, in call order, and their argument in a list of
// its own. A test can therefore check the order of calls across kinds and, separately, which cells
// or sounds they carried.
class RecordingHost : public BoardHost {
public:
    void InvalidateCell(int x, int y) override {
        cells.push_back(PointName(x, y));
        events.push_back("cell");
    }
    void InvalidateBoard() override { events.push_back("board"); }
    void InvalidateIndicator() override { events.push_back("indicator"); }
    // Asking for the setting is not recorded, so a panel that asks and then stays silent still
    // passes a check for no host calls.
    bool MoveSoundEnabled() const override { return moveSound; }
    void PlayBoardSound(BoardSound sound) override {
        sounds.push_back(sound);
        events.push_back("sound");
    }
    void AppendChatPiece(const ChatPiece& piece) override {
        chat.push_back(piece);
        events.push_back("chat");
    }
    void RefreshControls() override { events.push_back("refresh"); }
    void ShowJumpNumber(int number) override {
        jumpNumbers.push_back(number);
        events.push_back("jump");
    }

    // The sound setting is left alone, so a test can switch it once and keep clearing the records
    // between operations.
    void Forget() {
        cells.clear();
        events.clear();
        sounds.clear();
        chat.clear();
        jumpNumbers.clear();
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    bool moveSound = true;
    std::vector<std::string> cells;
    std::vector<std::string> events;
    std::vector<BoardSound> sounds;
    std::vector<ChatPiece> chat;
    std::vector<int> jumpNumbers;
};

// Space-separated move codes.
void Play(BoardPanel& panel, std::string_view codes) {
    // The stream splits on white space, so the blank that ends a generated game does not add an
    // empty code.
    std::istringstream in{std::string(codes)};
    for (std::string code; in >> code;) panel.AddMove(code);
}

// "0HH 1II 0JJ ..." with `count` moves on distinct points, alternating colours, no five.
std::string Game(int count) {
    std::string codes;
    for (int i = 0; i < count; ++i) {
        // Two-column stripes: no five in a row for either colour on any line.
        const int x = 1 + (i % 7) * 2 + (i / 7) % 2;
        // With up to 30 moves the rows used are y 1, 3, 5, 7 and 9, and columns within a row are
        // two apart, so no two stones touch. Move index 9 has i / 7 = 1 and i % 7 = 2, which gives
        // x = 1 + 4 + 1 = 6 and y = 3, the code 1FM. Column 15 stays empty, since x is at most 1 +
        // 12 + 1 = 14.
        const int y = 1 + (i / 7) * 2 % 15;
        codes += std::to_string(i % 2) + ColumnLetter(x) + RowLetter(y) + " ";
    }
    return codes;
}

// Walks m_total moves and so includes those stored after the shown position. Stepping back from
// move 4 to move 3 leaves this text unchanged, which is why tests check m_current next to it.
std::string Moves(const MoveList& list) {
    std::string codes;
    for (int i = 0; i < list.m_total; ++i) codes += MoveCodeOf(list.m_moves[i]);
    return codes;
}

// The referee counts from 0 and the panel from 1, hence the added one: its point 7, 7 becomes H8.
// The referee's order is kept, so comparing two results with == compares the order as well.
std::vector<std::string> ForbiddenNames(const RenjuJudge& judge) {
    std::vector<std::string> names;
    for (const RenjuPoint& p : judge.Forbidden()) names.push_back(PointName(p.x + 1, p.y + 1));
    return names;
}

// The referee holds exactly the shown moves of the active list.
void ExpectJudgeMatchesList(const BoardPanel& panel) {
    // A fresh referee gets the moves one by one from an empty board, so it carries nothing over
    // from earlier positions. The loop stops at m_current and not at m_total, because moves after
    // the shown one must not be on the board.
    RenjuJudge expected;
    const MoveList& list = panel.ActiveList();
    for (int i = 0; i < list.m_current; ++i) {
        const BoardMove& m = list.m_moves[i];
        expected.Place(m.x - 1, m.y - 1, m.colour == 1 ? 'O' : 'X');
    }
    for (int x = 0; x < 15; ++x) {
        for (int y = 0; y < 15; ++y) {
            // ASSERT leaves this helper at the first wrong cell, so one misplaced stone does not
            // report a long series of failures. It ends the helper and not the calling test.
            ASSERT_EQ(panel.Judge().Cell(x, y), expected.Cell(x, y)) << PointName(x + 1, y + 1);
        }
    }
    EXPECT_EQ(ForbiddenNames(panel.Judge()), ForbiddenNames(expected));
}

class BoardPanelTest : public ::testing::Test {
protected:
    // Sounds need this switch as well as the host's own setting, which starts switched on. Without
    // this line the tests that expect sounds would find an empty list.
    BoardPanelTest() { panel.SetSoundOn(true); }
    // The panel is built from the host, and members are constructed in declaration order, so the
    // host has to stay above it.
    RecordingHost host;
    BoardPanel panel{host};
};

// The operations' effects from a given start; `untouched` means no host call at all.
struct OperationCase {
    // Ends up in the generated test name, so it has to be unique within the table and free of
    // blanks and punctuation.
    const char* name;
    // Runs before the host's records are cleared, so sounds and repaints made here do not count
    // towards the expectations.
    std::function<void(BoardPanel&)> setup;
    std::function<void(BoardPanel&)> act;
    // Counts stored moves, including those beyond the shown one, while the next field is the
    // number of the shown move. A jump from move 20 back to move 7 expects 20 and 7.
    int total;
    int current;
    // Six-character records placed end to end: three digits for the move number, two letters for
    // the point and one for the mark. 006ONB is a B on O14 that belongs to the position after move
    // 6. The comparison is exact, so the order of the records counts.
    std::string marks;
    std::vector<BoardSound> sounds;
    // 0 and 1 alternate the colours, with black next for 0 and white next for 1, so the value
    // follows from the colour of the shown move: 1 after a black stone, 0 after a white one or on
    // an empty board.
    int moveControl;
    int jumpField;
    bool untouched = false;
};

class BoardPanelOperations : public ::testing::TestWithParam<OperationCase> {};

// Each case gets its own host and panel, so no list, mark or move control state leaks from one row
// to the next. The referee is checked at the end for the ignored inputs too, where it must still
// agree with the unchanged list.
TEST_P(BoardPanelOperations, ListsSoundsAndCounters) {
    const OperationCase& c = GetParam();
    RecordingHost host;
    BoardPanel panel{host};
    panel.SetSoundOn(true);
    c.setup(panel);
    host.Forget();
    c.act(panel);
    const MoveList& list = panel.ActiveList();
    EXPECT_EQ(list.m_total, c.total);
    EXPECT_EQ(list.m_current, c.current);
    EXPECT_EQ(list.m_marks, c.marks);
    EXPECT_EQ(host.sounds, c.sounds);
    EXPECT_EQ(panel.MoveControlState(), c.moveControl);
    EXPECT_EQ(panel.JumpField(), c.jumpField);
    if (c.untouched) {
        EXPECT_THAT(host.events, IsEmpty());
    }
    ExpectJudgeMatchesList(panel);
}

const auto kNone = [](BoardPanel&) {};
// The returned function runs long after this call has ended, so it keeps its own copy of the
// codes. A captured reference would dangle by the time the case is run.
auto Moves(std::string codes) {
    return [codes](BoardPanel& p) { Play(p, codes); };
}
// The jump goes through the panel like any other, so a jump to the last move, as in
// MovesThenJump(8, 8), leaves the position where the moves had already put it.
auto MovesThenJump(int count, int jump) {
    return [count, jump](BoardPanel& p) {
        Play(p, Game(count));
        p.JumpTo(jump);
    };
}
using S = BoardSound;

// The sound belongs to the operation and not to the direction of travel. GoForward from 3 to 4
// gives Back just as GoBack does, and JumpTo gives Next even from 20 down to 7, while a jump to 0
// ends on move one with Back. An operation that leaves the position as it is, such as GoLast on
// the last move, makes no sound. Mark calls are different: they sound even if the stored marks do
// not change.
INSTANTIATE_TEST_SUITE_P(EdgeCases, BoardPanelOperations,
                         ::testing::Values(OperationCase{"AddMoveOnEmptyBoard",
                                                         kNone,
                                                         [](BoardPanel& p) { p.AddMove("0HH"); },
                                                         1,
                                                         1,
                                                         "",
                                                         {S::Move},
                                                         1,
                                                         1},
                                           OperationCase{"ColourTwoIgnored",
                                                         kNone,
                                                         [](BoardPanel& p) { p.AddMove("2HH"); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0,
                                                         true},
                                           OperationCase{"ColumnPIgnored",
                                                         kNone,
                                                         [](BoardPanel& p) { p.AddMove("0PH"); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0,
                                                         true},
                                           OperationCase{"RowBelowAIgnored",
                                                         kNone,
                                                         [](BoardPanel& p) { p.AddMove("0H@"); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0,
                                                         true},
                                           OperationCase{"ShortCodeIgnored",
                                                         kNone,
                                                         [](BoardPanel& p) { p.AddMove("0H"); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0,
                                                         true},
                                           OperationCase{"AddMoveDropsContinuationAndItsMarks",
                                                         [](BoardPanel& p) {
                                                             // Game(10) followed by the jump leaves moves 7 to 10
                                                             // stored behind the shown move 6, so the next move
                                                             // has a continuation to drop.
                                                             Play(p, Game(10));
                                                             p.JumpTo(6);
                                                             // Column O is free of stones in the generated games,
                                                             // so none of these marks is refused for lying on a
                                                             // stone. The new stone becomes move 7, and both 007
                                                             // records go with the old move 7. The records for
                                                             // 006 and 008 are expected to remain, in the order
                                                             // they were set.
                                                             p.SetMark("007OOA");
                                                             p.SetMark("006ONB");
                                                             p.SetMark("008OMC");
                                                             p.SetMark("007OLD");
                                                         },
                                                         [](BoardPanel& p) { p.AddMove("0HH"); },
                                                         7,
                                                         7,
                                                         "006ONB008OMC",
                                                         {S::Move},
                                                         1,
                                                         7},
                                           OperationCase{"GoBackAtMoveOne",
                                                         Moves("0HH"),
                                                         [](BoardPanel& p) { p.GoBack(); },
                                                         1,
                                                         1,
                                                         "",
                                                         {},
                                                         1,
                                                         1,
                                                         true},
                                           OperationCase{"GoFirstAtMoveOne",
                                                         Moves("0HH 1II"),
                                                         [](BoardPanel& p) {
                                                             // The single Back expected below comes from this
                                                             // step. GoFirst then finds move one already shown
                                                             // and adds no second sound.
                                                             p.GoBack();
                                                             p.GoFirst();
                                                         },
                                                         2,
                                                         1,
                                                         "",
                                                         {S::Back},
                                                         1,
                                                         1},
                                           OperationCase{"GoLastAtLast",
                                                         Moves("0HH 1II 0JJ"),
                                                         [](BoardPanel& p) { p.GoLast(); },
                                                         3,
                                                         3,
                                                         "",
                                                         {},
                                                         1,
                                                         3,
                                                         true},
                                           OperationCase{"GoForwardAtLast",
                                                         Moves("0HH 1II"),
                                                         [](BoardPanel& p) { p.GoForward(); },
                                                         2,
                                                         2,
                                                         "",
                                                         {},
                                                         0,
                                                         2,
                                                         true},
                                           OperationCase{"GoFirstFromLast",
                                                         MovesThenJump(8, 8),
                                                         [](BoardPanel& p) { p.GoFirst(); },
                                                         8,
                                                         1,
                                                         "",
                                                         {S::Back},
                                                         1,
                                                         1},
                                           OperationCase{"GoLastFromFirst",
                                                         MovesThenJump(7, 1),
                                                         [](BoardPanel& p) { p.GoLast(); },
                                                         7,
                                                         7,
                                                         "",
                                                         {S::Next},
                                                         1,
                                                         7},
                                           OperationCase{"GoBackFlips",
                                                         MovesThenJump(7, 7),
                                                         [](BoardPanel& p) { p.GoBack(); },
                                                         7,
                                                         6,
                                                         "",
                                                         {S::Back},
                                                         0,
                                                         6},
                                           OperationCase{"GoForwardFlips",
                                                         MovesThenJump(7, 3),
                                                         [](BoardPanel& p) { p.GoForward(); },
                                                         7,
                                                         4,
                                                         "",
                                                         {S::Back},
                                                         0,
                                                         4},
                                           OperationCase{"JumpToZeroShowsMoveOne",
                                                         MovesThenJump(5, 5),
                                                         [](BoardPanel& p) { p.JumpTo(0); },
                                                         5,
                                                         1,
                                                         "",
                                                         {S::Back},
                                                         1,
                                                         1},
                                           OperationCase{"JumpTo300ShowsTheLastMove",
                                                         MovesThenJump(20, 1),
                                                         [](BoardPanel& p) { p.JumpTo(300); },
                                                         20,
                                                         20,
                                                         "",
                                                         {S::Next},
                                                         0,
                                                         20},
                                           OperationCase{"JumpBackwardsSoundsNext",
                                                         MovesThenJump(20, 20),
                                                         [](BoardPanel& p) { p.JumpTo(7); },
                                                         20,
                                                         7,
                                                         "",
                                                         {S::Next},
                                                         1,
                                                         7},
                                           OperationCase{"JumpWhereItIsIsSilent",
                                                         MovesThenJump(20, 20),
                                                         [](BoardPanel& p) { p.JumpTo(25); },
                                                         20,
                                                         20,
                                                         "",
                                                         {},
                                                         0,
                                                         20},
                                           OperationCase{"JumpOnEmptyBoard",
                                                         kNone,
                                                         [](BoardPanel& p) { p.JumpTo(5); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0},
                                           OperationCase{"SetMarkReplacesLetter",
                                                         Moves("0AA"),
                                                         [](BoardPanel& p) {
                                                             p.SetMark("001HHA");
                                                             // A record is identified by its move number and
                                                             // point together, so the second letter on HH takes
                                                             // the place of the first and does not add a record.
                                                             // Both calls sound.
                                                             p.SetMark("001HHB");
                                                         },
                                                         1,
                                                         1,
                                                         "001HHB",
                                                         {S::Move, S::Move},
                                                         1,
                                                         1},
                                           OperationCase{"SetMarkBlankRemoves",
                                                         Moves("0AA"),
                                                         [](BoardPanel& p) {
                                                             p.SetMark("001HHA");
                                                             p.SetMark("001IIC");
                                                             // A blank letter takes away the record with the same
                                                             // number and point. The C on II has the same number
                                                             // but another point, so it must survive.
                                                             p.SetMark("001HH ");
                                                         },
                                                         1,
                                                         1,
                                                         "001IIC",
                                                         {S::Move, S::Move, S::Move},
                                                         1,
                                                         1},
                                           OperationCase{"SetMarkBlankAddsNothing",
                                                         Moves("0AA"),
                                                         [](BoardPanel& p) { p.SetMark("001HH "); },
                                                         1,
                                                         1,
                                                         "",
                                                         {S::Move},
                                                         1,
                                                         1},
                                           OperationCase{"SetMarkOnShownStone",
                                                         Moves("0HH"),
                                                         [](BoardPanel& p) { p.SetMark("001HHA"); },
                                                         1,
                                                         1,
                                                         "",
                                                         {S::Move},
                                                         1,
                                                         1},
                                           OperationCase{"SetMarkSmallLetterIgnored",
                                                         kNone,
                                                         [](BoardPanel& p) { p.SetMark("000HHa"); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0,
                                                         true},
                                           OperationCase{"SetMarkNumberAbove225Ignored",
                                                         kNone,
                                                         [](BoardPanel& p) { p.SetMark("226HHA"); },
                                                         0,
                                                         0,
                                                         "",
                                                         {},
                                                         0,
                                                         0,
                                                         true},
                                           OperationCase{"StoreMarkKeepsExisting",
                                                         kNone,
                                                         [](BoardPanel& p) {
                                                             p.StoreMark("005HHA");
                                                             // StoreMark differs from SetMark here: the letter
                                                             // stored first wins, so B is not taken over,
                                                             // although the call still sounds.
                                                             p.StoreMark("005HHB");
                                                         },
                                                         0,
                                                         0,
                                                         "005HHA",
                                                         {S::Move, S::Move},
                                                         0,
                                                         0},
                                           OperationCase{"StoreMarkBlankRemoves",
                                                         kNone,
                                                         [](BoardPanel& p) {
                                                             p.StoreMark("005HHA");
                                                             p.StoreMark("005HH ");
                                                             // There is no record for move 6 to remove. The third
                                                             // expected sound shows that the call counts as valid
                                                             // even when it finds nothing.
                                                             p.StoreMark("006HH ");
                                                         },
                                                         0,
                                                         0,
                                                         "",
                                                         {S::Move, S::Move, S::Move},
                                                         0,
                                                         0},
                                           OperationCase{"ClearBoard",
                                                         Moves("0HH 1II 0JJ"),
                                                         [](BoardPanel& p) { p.ClearBoard(); },
                                                         0,
                                                         0,
                                                         "",
                                                         {S::Back},
                                                         0,
                                                         0},
                                           OperationCase{
                                               "AnalysisOnShowsTheMainPosition",
                                               MovesThenJump(20, 12),
                                               [](BoardPanel& p) { p.ToggleAnalysis(true); },
                                               20,
                                               12,
                                               "",
                                               {},
                                               0,
                                               12}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first move has no predecessor whose highlight must be taken away, so a single cell is
// repainted. The indicator comes into play because the move control goes from 0, black next, to 1,
// white next.
TEST_F(BoardPanelTest, AddMoveStoresThePointAndFollowsTheOrderOfTheFieldUpdates) {
    panel.AddMove("0HH");
    EXPECT_EQ(panel.MainList().m_moves[0], (BoardMove{8, 8, 0}));
    EXPECT_THAT(host.cells, ElementsAre("H8"));
    // The jump field is set before the page refreshes its buttons from it.
    EXPECT_THAT(host.events, ElementsAre("sound", "cell", "jump", "refresh", "indicator"));
    EXPECT_THAT(host.jumpNumbers, ElementsAre(1));
}

// Black F8 G8 H6 H7 make H8 a three-three point.
constexpr std::string_view kThreeThree = "0FH 1AA 0GH 1AB 0HF 1AC 0HG";

// The expected cells are worked out from the referee's lists before and after the move: the two
// stones, then the points that gained a cross, then those that lost one. The match ignores order
// but not repeats, so a cell painted twice fails as well as one left out.
TEST_F(BoardPanelTest, AddMoveRepaintsOnlyTheChangedCells) {
    Play(panel, "0FH 1AA 0GH 1AB 0HF 1AC");
    const std::vector<std::string> before = ForbiddenNames(panel.Judge());
    // The first six moves paint cells of their own, which have to be gone before the seventh is
    // measured.
    host.Forget();
    panel.AddMove("0HG");
    const std::vector<std::string> after = ForbiddenNames(panel.Judge());
    ASSERT_THAT(after, ::testing::Contains("H8"));
    std::vector<std::string> expected = {"H7", "A3"};  // the new stone and the previous last one
    for (const std::string& p : after) {
        if (std::find(before.begin(), before.end(), p) == before.end()) expected.push_back(p);
    }
    for (const std::string& p : before) {
        if (std::find(after.begin(), after.end(), p) == after.end()) expected.push_back(p);
    }
    EXPECT_THAT(host.cells, UnorderedElementsAreArray(expected));

    // A far white stone leaves the forbidden points as they were: two cells only.
    host.Forget();
    // O15 is painted for the new stone, and H7 because it is no longer the last move.
    panel.AddMove("1OO");
    EXPECT_EQ(ForbiddenNames(panel.Judge()), after);
    EXPECT_THAT(host.cells, UnorderedElementsAre("O15", "H7"));
    EXPECT_EQ(host.Count("board"), 0);

    // Stepping back removes the far stone and highlights H7 again; the list is unchanged.
    host.Forget();
    panel.GoBack();
    EXPECT_THAT(host.cells, UnorderedElementsAre("O15", "H7"));
    EXPECT_EQ(ForbiddenNames(panel.Judge()), after);
}

// A black stone on a three-three point decides the game, and a decided position shows no crosses.
// The points listed before the move therefore have to be repainted, or their crosses would stay on
// the screen.
TEST_F(BoardPanelTest, ForbiddenMoveIsAnnouncedAndEmptiesTheList) {
    Play(panel, kThreeThree);
    // White's far stone makes black the next to move and becomes the previous last stone, which is
    // why O15 is among the expected cells.
    Play(panel, "1OO");
    const std::vector<std::string> listed = ForbiddenNames(panel.Judge());
    host.Forget();
    panel.AddMove("0HH");
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0], (ChatPiece{"\xBA\xDA\xC6\xE5\xBD\xFB\xCA\xD6\xB8\xBA\xA3\xA1", 0xFF0000,
                                       true, false, true}));
    EXPECT_THAT(ForbiddenNames(panel.Judge()), IsEmpty());
    // Every point that lost its cross is repainted, with the new stone and the previous one.
    std::vector<std::string> expected = listed;
    expected.push_back("O15");
    EXPECT_THAT(host.cells, UnorderedElementsAreArray(expected));  // H8 is among the listed
}

// Only a move added by AddMove may announce the result. Stepping, jumping to the last move and
// rebuilding a position reach the same five stones, yet must add nothing to the chat.
TEST_F(BoardPanelTest, FiveIsAnnouncedOnceAndNotWhenNavigatingOntoIt) {
    Play(panel, "0HH 1AA 0IH 1BA 0JH 1CA 0KH 1DA");
    EXPECT_THAT(host.chat, IsEmpty());
    // Black holds H8 to K8 after eight moves, so L8 completes the row as move 9. That is the move
    // number the last jump below returns to.
    panel.AddMove("0LH");
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0].text, "\xBA\xDA\xC6\xE5\xC1\xAC\xCE\xE5\xCA\xA4\xA3\xA1");
    host.Forget();
    panel.GoBack();
    panel.GoForward();
    panel.JumpTo(1);
    panel.GoLast();
    panel.JumpTo(4);
    panel.JumpTo(9);
    EXPECT_THAT(host.chat, IsEmpty());
    ExpectJudgeMatchesList(panel);

    panel.ClearBoard();
    // White completes A1 to E1 with the tenth move, while black's stones lie apart. The chat was
    // empty before this game, so the one piece found afterwards belongs to it.
    Play(panel, "0HH 1AA 0JJ 1BA 0LL 1CA 0NN 1DA 0HL 1EA");
    ASSERT_EQ(host.chat.size(), 1u);
    EXPECT_EQ(host.chat[0].text, "\xB0\xD7\xC6\xE5\xC1\xAC\xCE\xE5\xCA\xA4\xA3\xA1");
}

// Each round adds a move and takes it back, after which the list must equal the starting one,
// order included. H8 is a three-three through F8 G8 and H6 H7, and K12 through K10 K11 and L12
// M12.
TEST_F(BoardPanelTest, TakingBackRestoresTheForbiddenListExactly) {
    Play(panel, kThreeThree);
    Play(panel, "1OO 0KJ 1ON 0KK 1OM 0ML 1CA 0LL 1DA");  // K10 K11 L12 M12: K12 too
    ASSERT_THAT(ForbiddenNames(panel.Judge()), ElementsAre("H8", "K12"));
    // Moves that change the list, and the two forbidden moves, which empty it.
    for (const char* code : {"0DH", "0EH", "1EG", "0GG", "0HH", "0KL"}) {
        // The move taken back in the previous round is still stored behind the shown position.
        // Adding the next one drops it, so the rounds do not pile up.
        panel.AddMove(code);
        panel.GoBack();
        EXPECT_THAT(ForbiddenNames(panel.Judge()), ElementsAre("H8", "K12")) << code;
    }
    // 0HH and 0KL are the two forbidden moves, and each is announced when it is added. Taking them
    // back adds no further piece.
    EXPECT_EQ(host.chat.size(), 2u);
}

// A decided position shows no forbidden points whether it is reached by the deciding move, by
// stepping back onto it or by rebuilding it.
TEST_F(BoardPanelTest, SteppingBackOntoADecidedPositionShowsItAsRebuilt) {
    // A row holds a game that ends in a decided position and one more move that leads away from
    // it. The extra move is needed because the test is about arriving at the decided position from
    // behind.
    struct Case {
        const char* name;
        std::string_view decidingGame;  // after the three-three of H8
        std::string_view next;          // a continuing move, whose list is not empty
    };
    const Case cases[] = {
        {"BlackFive", "1OO 0BM 1ON 0CM 1OM 0DM 1OL 0EM 1OK 0FM", "1OI"},
        {"WhiteFive", "1AD 0OO 1AE", "0ON"},
        {"BlackForbidden", "1OO 0KJ 1ON 0KK 1OM 0ML 1CA 0LL 1DA 0HH", "1OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.ClearBoard();
        Play(panel, kThreeThree);
        Play(panel, c.decidingGame);
        ASSERT_THAT(ForbiddenNames(panel.Judge()), IsEmpty());
        // Remembers the number of the deciding move, so that the step back below is known to land
        // on that position and not one beside it.
        const int decided = panel.MainList().m_current;
        panel.AddMove(c.next);
        ASSERT_THAT(ForbiddenNames(panel.Judge()), ::testing::Not(IsEmpty()));
        // The continuing move makes the referee list points again, although the position before it
        // was decided. This list serves twice: its points must be repainted when stepping back,
        // and stepping forward must bring back the same list.
        const std::vector<std::string> crosses = ForbiddenNames(panel.Judge());
        host.Forget();
        panel.GoBack();
        ASSERT_EQ(panel.MainList().m_current, decided);
        EXPECT_THAT(ForbiddenNames(panel.Judge()), IsEmpty());
        ExpectJudgeMatchesList(panel);
        // The crosses that went away are repainted with the two stones.
        EXPECT_THAT(host.cells, ::testing::IsSupersetOf(crosses));
        // Going forward must restore the crosses as AddMove had found them, so the empty list of
        // the decided position must not stick.
        panel.GoForward();
        EXPECT_EQ(ForbiddenNames(panel.Judge()), crosses);
        ExpectJudgeMatchesList(panel);
    }
}

// A mark is visible only while the position with its number is shown. A step therefore touches
// four kinds of cells: the stone that comes or goes, the stone that gains or loses the highlight,
// the marks of the old number and the marks of the new one.
TEST_F(BoardPanelTest, MarksOfTheTwoMoveNumbersAreRepaintedWhenStepping) {
    Play(panel, "0HH 1II 0JJ");
    host.Forget();
    panel.SetMark("003AAA");  // shown now
    EXPECT_THAT(host.cells, ElementsAre("A1"));
    host.Forget();
    panel.SetMark("002BBB");  // belongs to another position: nothing on screen changes
    panel.SetMark("003AAA");  // already there
    EXPECT_THAT(host.cells, IsEmpty());
    // Neither call changed the screen, but both were valid and so both sounded.
    EXPECT_EQ(host.sounds.size(), 2u);

    host.Forget();
    panel.GoBack();
    // Going from move 3 to move 2 removes J10, highlights I9, hides the mark on A1 and shows the
    // one on B2.
    EXPECT_THAT(host.cells, UnorderedElementsAre("J10", "I9", "A1", "B2"));
    host.Forget();
    panel.GoForward();
    EXPECT_THAT(host.cells, UnorderedElementsAre("J10", "I9", "A1", "B2"));

    panel.GoBack();
    host.Forget();
    panel.AddMove("0KK");  // drops move 3 and its mark A1, which was not on screen
    // K11 is the new stone, I9 loses the highlight and B2 loses its mark, since the shown number
    // changes from 2 to 3. A1 must be absent, because its mark was already hidden by the step
    // back.
    EXPECT_THAT(host.cells, UnorderedElementsAre("K11", "I9", "B2"));
    EXPECT_EQ(panel.MainList().m_marks, "002BBB");
}

TEST_F(BoardPanelTest, MarksOfTheEmptyBoardGoAwayWithTheFirstMove) {
    // Number 0 stands for the position before the first move, so this mark is visible at once. The
    // first move changes the shown number to 1, and A1 must be repainted along with the stone.
    panel.SetMark("000AAA");
    host.Forget();
    panel.AddMove("0HH");
    EXPECT_THAT(host.cells, UnorderedElementsAre("H8", "A1"));
}

// The operations run in this order on one panel, and each has to find something to do. GoLast, for
// instance, rebuilds only because GoFirst has just left the last move. One redraw of the whole
// square replaces single cells here, and a second one would fail the count.
TEST_F(BoardPanelTest, RebuildingOperationsRedrawTheBoardSquareOnly) {
    Play(panel, Game(30));
    for (const auto& op : std::vector<std::function<void()>>{
             [&] { panel.GoFirst(); }, [&] { panel.GoLast(); }, [&] { panel.JumpTo(12); },
             [&] { panel.ToggleAnalysis(true); }, [&] { panel.ToggleAnalysis(false); },
             [&] { panel.ClearBoard(); }}) {
        host.Forget();
        op();
        EXPECT_THAT(host.cells, IsEmpty());
        EXPECT_EQ(host.Count("board"), 1);
        EXPECT_GE(host.Count("refresh"), 1);
        ExpectJudgeMatchesList(panel);
    }
}

TEST_F(BoardPanelTest, SoundsNeedThePageBoxAndTheMoveSoundSetting) {
    // A sound is heard only if both the switch on the page and the host's setting are on, so the
    // four rows cover the combinations and one of them plays.
    struct Gate {
        bool box, setting;
        bool plays;
    };
    for (const Gate g : {Gate{true, true, true}, Gate{false, true, false}, Gate{true, false, false},
                         Gate{false, false, false}}) {
        panel.SetSoundOn(g.box);
        host.moveSound = g.setting;
        host.Forget();
        panel.AddMove("0HH");
        panel.SetMark("001AAA");
        panel.StoreMark("001BBB");
        panel.AppendMainMove("1II", true);
        // Clearing gives the fifth sound and also empties the game, so the next row starts from
        // the same board.
        panel.ClearBoard();
        EXPECT_EQ(host.sounds.size(), g.plays ? 5u : 0u) << g.box << g.setting;
    }
    host.moveSound = true;
    panel.SetSoundOn(true);
    host.Forget();
    // Without the second argument the move is stored and the host is not called at all, neither
    // for sound nor for repainting. The total of 1 shows that the move did arrive.
    panel.AppendMainMove("0HH");  // the study room follows a record silently
    EXPECT_THAT(host.events, IsEmpty());
    EXPECT_EQ(panel.MainList().m_total, 1);
}

// The indicator may be repainted only if the state really changes. States 0 and 1 follow the
// colour of the shown move, while state 2 is the user's choice, which moves, jumps, analysis and
// clearing must not override.
TEST_F(BoardPanelTest, MoveControlIndicatorOnlyWhenTheStateChanges) {
    panel.ClearBoard();  // 0 stays 0
    EXPECT_EQ(host.Count("indicator"), 0);
    for (int expected : {1, 2, 3, 0, 1}) {
        host.Forget();
        panel.CycleMoveControl();
        EXPECT_EQ(panel.MoveControlState(), expected);
        EXPECT_EQ(host.Count("indicator"), 1);
    }
    panel.CycleMoveControl();  // 2: black only, kept by every operation
    // Two black stones in a row match the state that holds black. The white third move would
    // switch an alternating control, so it shows that the chosen state stays.
    Play(panel, "0HH 0II 1JJ");
    panel.GoBack();
    panel.GoFirst();
    panel.JumpTo(3);
    panel.ToggleAnalysis(true);
    panel.ClearBoard();
    EXPECT_EQ(panel.MoveControlState(), 2);
    panel.CycleMoveControl();
    panel.CycleMoveControl();  // back to 0
    Play(panel, "0HH 1II 0JJ 1KK");
    panel.GoFirst();
    // The first move is black, so white is next.
    EXPECT_EQ(panel.MoveControlState(), 1);
    panel.GoLast();  // the last move is white: black to move
    EXPECT_EQ(panel.MoveControlState(), 0);
}

// Switching analysis on copies the whole shared game, with its marks and the shown number, and
// later operations on the panel work on the copy. AppendMainMove and StoreMark still reach the
// shared game, and their effect shows once analysis is switched off.
TEST_F(BoardPanelTest, AnalysisWorksOnACopyWhileTheSharedGameGoesOn) {
    Play(panel, Game(20));
    panel.JumpTo(12);
    panel.SetMark("012HHA");
    panel.ToggleAnalysis(true);
    EXPECT_EQ(panel.AnalysisList().m_marks, "012HHA");
    EXPECT_EQ(Moves(panel.AnalysisList()), Moves(panel.MainList()));

    panel.JumpTo(5);
    panel.AddMove("1HH");
    // The new move comes after move 5, so the copy is cut from 20 moves to 5 + 1 = 6. The shared
    // list must keep its 20 moves with move 12 shown.
    EXPECT_EQ(panel.AnalysisList().m_total, 6);
    EXPECT_EQ(panel.MainList().m_total, 20);
    EXPECT_EQ(panel.MainList().m_current, 12);
    ExpectJudgeMatchesList(panel);

    // The server's moves keep arriving into the shared game.
    panel.AppendMainMove("0HI");
    panel.StoreMark("013AAB");
    host.Forget();
    panel.ToggleAnalysis(false);
    EXPECT_EQ(panel.MainList().m_total, 13);
    EXPECT_EQ(panel.MainList().m_current, 13);
    EXPECT_EQ(panel.MainList().m_marks, "012HHA013AAB");
    EXPECT_EQ(panel.JumpField(), 13);
    EXPECT_EQ(panel.MoveControlState(), 1);  // move 13 is black
    // 0HI is black on H9, which is x 8, y 7 for the panel and 7, 6 for the referee, which counts
    // from 0.
    EXPECT_EQ(panel.Judge().Cell(7, 6), 'X');
    ExpectJudgeMatchesList(panel);

    // The copy stays until the next switch-on overwrites it.
    EXPECT_EQ(panel.AnalysisList().m_total, 6);
    panel.ToggleAnalysis(true);
    EXPECT_EQ(panel.AnalysisList().m_total, 13);
}

TEST_F(BoardPanelTest, AnalysisWithNothingShownStartsWithBlack) {
    // Takes the state from 0 to 1, so the 0 expected below has to come from switching analysis on
    // and is not just the starting value.
    panel.CycleMoveControl();
    panel.ToggleAnalysis(true);
    EXPECT_EQ(panel.MoveControlState(), 0);
}

// The board has 15 * 15 = 225 points, and the list takes no more moves than that. The loops name
// each point once, and the colours form a chequered pattern.
TEST_F(BoardPanelTest, TheBoardHoldsAtMost225Moves) {
    std::string all;
    for (int x = 1; x <= 15; ++x) {
        for (int y = 1; y <= 15; ++y) {
            all += MoveCodeOf({x, y, (x + y) % 2});
        }
    }
    // The load text announces 226 moves and supplies 226 codes, so the last one has to be dropped
    // by the limit itself and not by a short count.
    panel.LoadGame(MakeLoadString(226, all + "0HH"));
    EXPECT_EQ(panel.MainList().m_total, 225);
    host.Forget();
    // Neither way of adding a move may call the host when the list is full, even with the sound
    // argument given.
    panel.AddMove("1HH");
    panel.AppendMainMove("1HH", true);
    EXPECT_THAT(host.events, IsEmpty());
    EXPECT_EQ(panel.MainList().m_total, 225);
    EXPECT_EQ(Moves(panel.MainList()), all);
    panel.JumpTo(200);
    panel.AddMove("1HH");  // a new move after a step back is fine
    // The limit applies to the position shown and not to the stored total. After the jump 25 moves
    // are stored behind move 200; the new move drops them and becomes move 201.
    EXPECT_EQ(panel.MainList().m_total, 201);
}

TEST_F(BoardPanelTest, TakingBackAStonePlayedOntoAnotherKeepsTheOneBelow) {
    Play(panel, "0HH 1HH");  // the server is trusted: the point is not checked
    panel.GoBack();
    // Taking back the second stone must not simply empty its cell, since the first move still
    // stands there. H8 is 7, 7 for the referee and has to turn from white to black again.
    EXPECT_EQ(panel.Judge().Cell(7, 7), 'X');
    ExpectJudgeMatchesList(panel);
}

TEST_F(BoardPanelTest, LoadGameClearsThenAddsEveryCode) {
    Play(panel, "0AA 1BB");
    panel.SetMark("002CCA");
    // The three digits in front are the count, followed by codes of three characters. 0PP names
    // column 16, so the list ends with two moves although the count says three. The earlier game
    // and its mark must be gone.
    panel.LoadGame("0030HH1II0PP");  // the last code is off the board and places nothing
    EXPECT_EQ(Moves(panel.MainList()), "0HH1II");
    EXPECT_EQ(panel.MainList().m_marks, "");
    EXPECT_EQ(panel.JumpField(), 2);
}

// The analysis copy keeps its variations: the tree and the list the board shows agree.
void ExpectListFollowsTree(const BoardPanel& panel) {
    // The tree writes its current line into an empty list, which is then compared with the one the
    // board uses: moves, shown number and marks. The two are kept side by side, so an edit that
    // updates one and forgets the other is caught here.
    MoveList line;
    panel.AnalysisTree().WriteLine(line);
    EXPECT_EQ(Moves(panel.AnalysisList()), Moves(line));
    EXPECT_EQ(panel.AnalysisList().m_current, line.m_current);
    EXPECT_EQ(panel.AnalysisList().m_marks, line.m_marks);
    ExpectJudgeMatchesList(panel);
}

// In the shared game a new move drops what followed. On the copy the tree keeps the old
// continuation as a line of its own, and playing its first move again leads back into it.
TEST_F(BoardPanelTest, OnTheAnalysisCopyAnotherMoveStartsAVariationInsteadOfDroppingTheRest) {
    Play(panel, "0HH 1II 0GG 1JJ");
    panel.ToggleAnalysis(true);
    panel.JumpTo(2);
    panel.AddMove("0GG");  // the stored third move: the fourth stays
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0GG1JJ");
    EXPECT_EQ(panel.AnalysisList().m_current, 3);

    // Returns to the branch point and puts a mark there before branching. The mark belongs to move
    // 2, which both lines share, so it has to be there whichever line is shown.
    panel.JumpTo(2);
    panel.SetMark("002KKA");
    host.Forget();
    panel.AddMove("0LL");
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0LL");
    EXPECT_EQ(panel.AnalysisTree().VariationCount(), 1);
    EXPECT_THAT(host.sounds, ElementsAre(BoardSound::Move));
    ExpectListFollowsTree(panel);

    // Back at the branch, the first third move brings its continuation back.
    panel.GoBack();
    panel.AddMove("0GG");
    // Playing G7 finds the stored move, so J10 reappears behind it without having been played
    // again.
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0GG1JJ");
    panel.GoBack();
    EXPECT_EQ(panel.AnalysisList().m_marks, "002KKA");  // the mark stayed on its node
    ExpectListFollowsTree(panel);
    // The shared game never saw any of it.
    EXPECT_EQ(Moves(panel.MainList()), "0HH1II0GG1JJ");
    EXPECT_EQ(panel.MainList().m_marks, "");
}

// Goes through the edits of the tree view one after another on one tree. Undo goes back one step
// only, so each edit is undone, or deliberately left standing, before the next one is made.
TEST_F(BoardPanelTest, TreeViewEditsShowTheirPositionAndEachCanBeUndone) {
    Play(panel, "0HH 1II 0GG");
    panel.ToggleAnalysis(true);
    EXPECT_FALSE(panel.CanUndoTreeEdit());  // nothing was studied before
    panel.JumpTo(1);
    panel.AddMove("1JJ");
    // A reference, so the checks below see the tree as it is after each edit and undo and not a
    // copy taken here. The current node is asked for anew each time, because the edits can move
    // it.
    const GameTree& tree = panel.AnalysisTree();
    // Entry 0 of the line is the root and entry 1 the node of H8. Its first child is I9, the move
    // of the original game, while J10 was added later as its sibling.
    const TreeNodeId i9 = tree.Node(tree.Line()[1]).children[0];

    host.Forget();
    panel.SelectTreeNode(i9);
    // Selecting a node shows the line that runs through it and on to its end, so G7 is listed
    // although the shown number is 2.
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0GG");
    EXPECT_EQ(panel.AnalysisList().m_current, 2);
    EXPECT_EQ(host.Count("board"), 1);
    ExpectListFollowsTree(panel);
    panel.SelectTreeNode(GameTree::kRoot);  // the empty board, which the buttons never show
    EXPECT_EQ(panel.AnalysisList().m_current, 0);
    EXPECT_EQ(panel.MoveControlState(), kAlternateBlack);
    panel.SelectTreeNode(i9);
    panel.SelectSiblingVariation(+1);
    // The sibling after I9 is J10, which has no continuation, so the list gets shorter by one
    // move.
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1JJ");

    panel.PromoteTreeNode(tree.Current());
    EXPECT_TRUE(tree.OnMainLine(tree.Current()));
    panel.UndoTreeEdit();
    EXPECT_FALSE(tree.OnMainLine(tree.Current()));
    EXPECT_FALSE(panel.CanUndoTreeEdit());  // once

    // Keystrokes in one comment are one edit; deleting the branch is the next.
    panel.SetTreeComment(tree.Current(), "a");
    panel.SetTreeComment(tree.Current(), "ab");
    panel.UndoTreeEdit();
    // One undo removes both steps of typing, so the comment goes back to empty and not to its
    // first letter.
    EXPECT_EQ(tree.Node(tree.Current()).comment, "");
    panel.SetTreeComment(tree.Current(), "ab");
    panel.DeleteTreeBranch(tree.Current());
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0GG");
    // Deleting the branch that is shown moves the position to its parent, H8, and the list follows
    // the line that remains there.
    EXPECT_EQ(panel.AnalysisList().m_current, 1);
    ExpectListFollowsTree(panel);
    panel.UndoTreeEdit();
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1JJ");
    // The comment was written before the deletion and must return with the branch. Had the two
    // been joined into one edit, this undo would have emptied the comment as well.
    EXPECT_EQ(tree.Node(tree.Current()).comment, "ab");
    ExpectListFollowsTree(panel);
}

// Switching on copies the shared game over the earlier study. That replacement counts as an edit,
// so the user can get the studied moves and comments back.
TEST_F(BoardPanelTest, SwitchingAnalysisOnAgainCanBeUndoneToWhatWasStudied) {
    Play(panel, "0HH 1II");
    panel.ToggleAnalysis(true);
    panel.AddMove("0GG");
    panel.SetTreeComment(panel.AnalysisTree().Current(), "my idea");
    panel.ToggleAnalysis(false);
    // Makes the shared game differ from the study at move 3, J10 against G7, so the lists show
    // which of the two trees is on the board.
    panel.AppendMainMove("0JJ");
    panel.ToggleAnalysis(true);
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0JJ");
    ASSERT_TRUE(panel.CanUndoTreeEdit());
    panel.UndoTreeEdit();
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0GG");
    EXPECT_EQ(panel.AnalysisTree().CommentCount(), 1);
    ExpectListFollowsTree(panel);
}

// The tree is built outside the panel and left standing on a side line. Loading must nevertheless
// show the main line to its end, which is move 3.
TEST_F(BoardPanelTest, ALoadedTreeShowsTheEndOfItsMainLineWithItsMarks) {
    GameTree tree;
    for (std::string_view code : {"0HH", "1II", "0GG"}) tree.Play(*ParseMoveCode(code));
    tree.AddLabel(tree.Current(), {1, 1, "A"});
    // A mark record has room for a single letter, so this label cannot appear in the list's marks.
    // The comparison of the whole trees further down covers what the list leaves out.
    tree.AddLabel(tree.Current(), {2, 2, "12"});
    tree.SetPosition(1);
    tree.Play(*ParseMoveCode("1JJ"));
    panel.LoadTree(tree);  // analysis off: the shared game takes no tree
    EXPECT_EQ(panel.MainList().m_total, 0);

    panel.ToggleAnalysis(true);
    panel.LoadTree(tree);
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1II0GG");
    EXPECT_EQ(panel.AnalysisList().m_current, 3);
    // The label at x 1, y 1 lies in the top row, whose letter is O, so its record is number 003,
    // point AO and letter A.
    EXPECT_EQ(panel.AnalysisList().m_marks, "003AOA");
    EXPECT_TRUE(panel.AnalysisTree().SameGame(tree));
    ExpectListFollowsTree(panel);
    panel.UndoTreeEdit();  // one undo for the whole load
    EXPECT_EQ(panel.AnalysisList().m_total, 0);

    // Turning the copy turns every variation.
    panel.LoadTree(tree);
    panel.TransformAnalysis(BoardSymmetry::MirrorLeftRight());
    // Mirroring turns column x into 16 - x: I9 becomes G9, G7 becomes I7, and H8 in the middle
    // column stays. The label moves with the board, from column A to column O.
    EXPECT_EQ(Moves(panel.AnalysisList()), "0HH1GI0IG");
    EXPECT_EQ(panel.AnalysisList().m_marks, "003OOA");
    ExpectListFollowsTree(panel);
}

// The codes are strict: exact length, capital letters A to O, colour 0 or 1. The bad examples
// break one of these rules each, except the empty and the minus ones, and give no value instead of
// a corrected move.
TEST(MoveCodeTest, CodesAndRecords) {
    EXPECT_EQ(ParseMoveCode("0HH"), (BoardMove{8, 8, 0}));
    EXPECT_EQ(ParseMoveCode("1AO"), (BoardMove{1, 1, 1}));
    EXPECT_EQ(ParseMoveCode("0OA"), (BoardMove{15, 15, 0}));
    for (const char* bad : {"", "0H", "0HHH", "2HH", "0PH", "0H@", "0hh", "-HH"}) {
        EXPECT_EQ(ParseMoveCode(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(MoveCodeOf({9, 7, 1}), "1II");
    const auto mark = ParseMarkRecord("005HHA");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->number, 5);
    EXPECT_EQ(MarkRecordOf(*mark), "005HHA");
    // In turn these are too short, too long, without a proper number, above 225, off the board,
    // and with a character that is neither a capital letter nor a blank.
    for (const char* bad : {"005HH", "005HHAB", "05xHHA", "226HHA", "005PHA", "005HH#"}) {
        EXPECT_EQ(ParseMarkRecord(bad), std::nullopt) << bad;
    }
    // 225 is the highest number allowed, and a blank in place of the letter is valid because it
    // asks for a mark to be removed.
    EXPECT_TRUE(ParseMarkRecord("225OO "));
    EXPECT_EQ(MakeLoadString(2, "0HH1II"), "0020HH1II");
}

}  // namespace
