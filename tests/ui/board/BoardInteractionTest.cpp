// Board clicks and buttons on the three kinds of room page: the exact requests of the classroom,
// who may act, the enabling table, the jump field, the mark dialog and analysis acting locally.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "BoardTestPage.h"
#include "core/board/SgfTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrompter.h"
#include "ui/board/BoardInteraction.h"
#include "ui/board/CBoardMarkDlg.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr UserLevel kStudent = UserLevel::Student;
constexpr UserLevel kTeacher = UserLevel::Teacher;

// The braces fill BoardActor by position, so this order must stay that of its members. Recording
// defaults to false, as only the recording-room cases use it.
BoardActor Actor(bool loggedIn, bool mayUse, UserLevel level, bool recording = false) {
    return {loggedIn, mayUse, level, recording};
}

// Answers the mark dialog: remembers the preselected letter and picks `choice` (or cancels).
struct MarkAnswer {
    // Index in the dialog's list: 0 is the blank, 1 is A and 26 is Z.
    int choice = 1;
    bool accept = true;
    // Stays at -1 until a dialog has run, which no real index can be.
    int preselected = -1;
    int runs = 0;
    // The returned function keeps a pointer to this object, so the object must live as long as the
    // interaction may call it. Later changes to `choice` and `accept` take effect on the next run.
    BoardInteraction::ModalRunner Runner() {
        return [this](QDialog& d) {
            auto& dialog = static_cast<CBoardMarkDlg&>(d);
            ++runs;
            // Read before the next line replaces the selection, or the test would only see its own
            // choice.
            preselected = dialog.Index();
            dialog.SetIndex(choice);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
    }
};

// --- Stones -------------------------------------------------------------------------------------

struct StoneCase {
    // The move control decides the colour on the empty board: 0 and 2 give black, 1 and 3 give
    // white.
    const char* name;
    BoardActor actor;
    int moveControl;
    std::vector<std::string> sent;
};

class ClassroomStone : public ::testing::TestWithParam<StoneCase> {};

TEST_P(ClassroomStone, ClickSendsThePlacementOrNothing) {
    const StoneCase& c = GetParam();
    BoardTestPage page(BoardPageKind::Classroom);
    page.actor = c.actor;
    page.panel.SetMoveControl(c.moveControl);
    // The last argument separates the two left clicks: false places a stone, true opens the mark
    // dialog.
    page.interaction->LeftClick(8, 8, false);
    EXPECT_EQ(page.sent, c.sent);
    EXPECT_EQ(page.panel.MainList().m_total, 0) << "nothing changes before the echo";
}

// Either the permission or the teacher's level is enough to place a stone, but neither helps
// without a login. In "[202]000HH{lee}" the parts are room 00, colour 0, point HH and the user's
// name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassroomStone,
    ::testing::Values(
        StoneCase{"TeacherWithoutPermission", Actor(true, false, kTeacher), 0, {"[202]000HH{lee}"}},
        StoneCase{"StudentWithPermission", Actor(true, true, kStudent), 0, {"[202]000HH{lee}"}},
        StoneCase{"StudentWithoutPermission", Actor(true, false, kStudent), 0, {}},
        StoneCase{"NotLoggedIn", Actor(false, true, kTeacher), 0, {}},
        StoneCase{"WhiteToMove", Actor(true, true, kStudent), 1, {"[202]001HH{lee}"}},
        StoneCase{"BlackOnly", Actor(true, true, kStudent), 2, {"[202]000HH{lee}"}},
        StoneCase{"WhiteOnly", Actor(true, true, kStudent), 3, {"[202]001HH{lee}"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardInteraction, ClicksThroughTheCanvasInASeminarRoom) {
    BoardTestPage page(BoardPageKind::Classroom, 7);
    page.actor = Actor(true, true, kStudent);
    page.show();
    // Mouse events need a window that is really on screen, so the test stops if it does not
    // appear.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The page's own clicks only send requests, so the test has to play the stone itself.
    page.Play("0HH");                                                      // as the echo would
    QTest::mouseClick(page.canvas, Qt::LeftButton, {}, QPoint(347, 322));  // H8, occupied
    // Two pixels inside the lower left corner still count as A1. One black stone lies on the
    // board, so the request carries colour 1, in room 07.
    QTest::mouseClick(page.canvas, Qt::LeftButton, {}, QPoint(32 + 2, 7 + 630 - 2));  // A1
    QTest::mouseClick(page.canvas, Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_THAT(page.sent, ElementsAre("[202]071AA{lee}")) << "right click needs two moves";
    page.Play("1AA");
    // The same right click as before now goes out, because a second move is there to step back
    // from.
    QTest::mouseClick(page.canvas, Qt::RightButton, {}, QPoint(300, 300));
    EXPECT_THAT(page.sent, ElementsAre("[202]071AA{lee}", "[203]07{lee}"));
}

// --- Buttons ------------------------------------------------------------------------------------

struct ButtonCase {
    // The position decides whether a press has anywhere to go. The user may act in all these
    // cases, so a missing request comes from the list alone.
    const char* name;
    int current;  // of five stored moves; 0 for an empty list
    BoardButton button;
    int jumpField;
    const char* sent;  // nullptr: nothing
};

class ClassroomButton : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ClassroomButton, SendsOnlyWhenTheListAllows) {
    const ButtonCase& c = GetParam();
    BoardTestPage page(BoardPageKind::Classroom);
    page.actor = Actor(true, true, kStudent);
    if (c.current > 0) {
        page.Play("0HH1IH0JH1KH0LH");
        // Moves the position only; all five moves stay stored, so Forward and Last have something
        // ahead of them.
        page.panel.JumpTo(c.current);
    }
    // Set after the jump, because the panel writes its own position into the field whenever it
    // moves.
    page.controls.jumpField->setValue(c.jumpField);
    page.interaction->Press(c.button);
    if (c.sent) {
        EXPECT_THAT(page.sent, ElementsAre(c.sent));
    } else {
        EXPECT_THAT(page.sent, IsEmpty());
    }
}

// Position 1 is the lowest that First and Back reach, so at 1 they send nothing. A jump gives its
// target in three digits, "[208]00002" being room 00 and move 002. Clear goes out even for an
// empty board, and Refresh carries no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassroomButton,
    ::testing::Values(ButtonCase{"FirstAtLast", 5, BoardButton::First, 5, "[205]00{lee}"},
                      ButtonCase{"FirstAtOne", 1, BoardButton::First, 1, nullptr},
                      ButtonCase{"BackAtLast", 5, BoardButton::Back, 5, "[203]00{lee}"},
                      ButtonCase{"BackAtOne", 1, BoardButton::Back, 1, nullptr},
                      ButtonCase{"ForwardAtOne", 1, BoardButton::Forward, 1, "[204]00{lee}"},
                      ButtonCase{"ForwardAtLast", 5, BoardButton::Forward, 5, nullptr},
                      ButtonCase{"LastAtThree", 3, BoardButton::Last, 3, "[206]00{lee}"},
                      ButtonCase{"LastAtLast", 5, BoardButton::Last, 5, nullptr},
                      ButtonCase{"JumpToTwo", 5, BoardButton::Jump, 2, "[208]00002{lee}"},
                      ButtonCase{"JumpToCurrent", 3, BoardButton::Jump, 3, nullptr},
                      ButtonCase{"ClearFull", 5, BoardButton::Clear, 5, "[207]00{lee}"},
                      ButtonCase{"ClearEmpty", 0, BoardButton::Clear, 0, "[207]00{lee}"},
                      ButtonCase{"FirstEmpty", 0, BoardButton::First, 0, nullptr},
                      ButtonCase{"Refresh", 5, BoardButton::Refresh, 5, "[200]00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardInteraction, WhoMayActOnButtons) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.show();
    // Three moves are on the board, so First, Back and the right click would all have something to
    // do; only the actor can stop them.
    page.Play("0HH1IH0JH");
    // A student without permission: nothing, not even "刷新" when logged out.
    page.actor = Actor(true, false, kStudent);
    for (BoardButton b : {BoardButton::First, BoardButton::Back, BoardButton::Clear}) {
        page.interaction->Press(b);
    }
    page.interaction->RightClick();
    EXPECT_THAT(page.sent, IsEmpty());
    page.interaction->Press(BoardButton::Refresh);
    EXPECT_THAT(page.sent, ElementsAre("[200]00")) << "refresh needs only the login";
    page.actor.loggedIn = false;
    page.interaction->Press(BoardButton::Refresh);
    // Still the one request from before: a logged-out user cannot even refresh.
    EXPECT_EQ(page.sent.size(), 1u);

    // A teacher without the permission flag acts, but the buttons stay disabled.
    page.sent.clear();
    page.actor = Actor(true, false, kTeacher);
    page.RefreshControls();
    // Two separate rules meet here: the enabled state follows the permission flag, while the
    // action itself also accepts the teacher's level. Pressing through the interaction goes past
    // the disabled widgets, so both can be seen.
    EXPECT_FALSE(page.controls.first->isEnabled());
    EXPECT_FALSE(page.controls.back->isEnabled());
    EXPECT_TRUE(page.controls.refresh->isEnabled());
    page.interaction->RightClick();
    page.interaction->Press(BoardButton::First);
    EXPECT_THAT(page.sent, ElementsAre("[203]00{lee}", "[205]00{lee}"));

    // The permission flag alone enables them, and a press goes out with the user's own name.
    page.sent.clear();
    page.userName = "wu";
    page.actor = Actor(true, true, kStudent);
    page.RefreshControls();
    EXPECT_TRUE(page.controls.first->isEnabled());
    // A real click, which would do nothing on a disabled button, so it proves the enabling as well
    // as the request.
    QTest::mouseClick(page.controls.back, Qt::LeftButton);
    EXPECT_THAT(page.sent, ElementsAre("[203]00{wu}"));
}

// --- Enabling table -----------------------------------------------------------------------------

struct EnableCase {
    // Each row is one page kind in one state. Analysis and recording are given separately because
    // in the recording room they cancel each other.
    const char* name;
    BoardPageKind kind;
    bool analysis;
    bool mayUse;
    bool recording;
    bool drive;  // the five navigation buttons, 清除, 打开, 落子控制 follow the list
    bool refresh;
};

class EnablingTable : public ::testing::TestWithParam<EnableCase> {};

// Five moves shown up to move 3, jump field at 3: the navigation that can move is enabled when
// the page lets the user drive; "保存" always is.
TEST_P(EnablingTable, PerPageKind) {
    const EnableCase& c = GetParam();
    BoardTestPage page(c.kind);
    page.Play("0HH1IH0JH1KH0LH");
    // Move 3 of 5 leaves room in both directions, so no navigation button is off merely because it
    // stands at an end of the list.
    page.panel.JumpTo(3);
    if (c.analysis) page.panel.ToggleAnalysis(true);
    // The states are computed from the panel, the page kind and the actor alone, with no widgets
    // involved. The actor is a logged-in student, so no teacher's right hides a missing
    // permission.
    const BoardButtonStates s =
        ComputeBoardButtons(page.panel, c.kind, Actor(true, c.mayUse, kStudent, c.recording));
    BoardButtonStates want;
    want.first = want.back = want.forward = want.last = want.clear = c.drive;
    want.open = want.moveControl = c.drive;
    want.jump = false;  // the field shows the current move
    want.save = true;
    want.refresh = c.refresh;
    EXPECT_EQ(s, want);
}

// In the classroom and the study room analysis gives the board to the user without any permission,
// and it switches Refresh off in the classroom. The study room ignores the permission flag outside
// analysis. The recording room drives either while recording or while analysing, but not when both
// are on.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnablingTable,
    ::testing::Values(
        EnableCase{"ClassroomPermitted", BoardPageKind::Classroom, false, true, false, true, true},
        EnableCase{"ClassroomNotPermitted", BoardPageKind::Classroom, false, false, false, false,
                   true},
        EnableCase{"ClassroomAnalysis", BoardPageKind::Classroom, true, false, false, true, false},
        EnableCase{"StudyRoom", BoardPageKind::StudyRoom, false, true, false, false, false},
        EnableCase{"StudyRoomAnalysis", BoardPageKind::StudyRoom, true, false, false, true, false},
        EnableCase{"RecordingIdle", BoardPageKind::RecordingRoom, false, true, false, false, false},
        EnableCase{"Recording", BoardPageKind::RecordingRoom, false, false, true, true, false},
        EnableCase{"RecordingWhileAnalysing", BoardPageKind::RecordingRoom, true, true, true, false,
                   false},
        EnableCase{"RecordingIdleAnalysing", BoardPageKind::RecordingRoom, true, false, false, true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardInteraction, EnablingAtTheEndsOfTheList) {
    BoardTestPage page(BoardPageKind::Classroom);
    const BoardActor actor = Actor(true, true, kStudent);
    BoardButtonStates s = ComputeBoardButtons(page.panel, BoardPageKind::Classroom, actor);
    // With no moves there is nothing to navigate, clear or save, but a game can still be opened
    // and the move control set.
    EXPECT_FALSE(s.first || s.back || s.forward || s.last || s.jump || s.clear || s.save);
    EXPECT_TRUE(s.open && s.moveControl);

    page.Play("0HH1IH0JH");
    // Going first means showing move 1, not an empty board, so Back is off here as well.
    page.panel.GoFirst();
    s = ComputeBoardButtons(page.panel, BoardPageKind::Classroom, actor);
    EXPECT_FALSE(s.first);
    EXPECT_FALSE(s.back);
    EXPECT_TRUE(s.forward && s.last && s.clear && s.save);
    // The jump becomes possible as soon as the field differs from the position shown, here 3
    // against 1.
    page.panel.SetJumpField(3);
    EXPECT_TRUE(ComputeBoardButtons(page.panel, BoardPageKind::Classroom, actor).jump);
}

// --- Jump field ---------------------------------------------------------------------------------

TEST(BoardInteraction, JumpFieldClampsToTheList) {
    // With moves in the list the range is 1 to the total: 30 of 20 becomes 20, and 0 becomes 1.
    EXPECT_EQ(ClampJumpValue(30, 20), 20);
    EXPECT_EQ(ClampJumpValue(0, 20), 1);
    EXPECT_EQ(ClampJumpValue(7, 20), 7);
    EXPECT_EQ(ClampJumpValue(5, 0), 0) << "an empty list holds the field at 0";
    EXPECT_EQ(ClampJumpValue(0, 0), 0);

    BoardTestPage page(BoardPageKind::Classroom);
    page.show();
    page.actor = Actor(true, true, kStudent);
    std::string codes;
    for (int i = 0; i < 20; ++i) {
        // Fills fifteen columns of one row and then starts the next, so the 20 moves land on 20
        // different points: i = 14 gives column 15 of row 1, i = 15 gives column 1 of row 2. The
        // colours alternate, black first.
        codes += MoveCodeOf({1 + i % 15, 1 + i / 15, i % 2});
    }
    page.Play(codes);
    QSpinBox* field = page.controls.jumpField;
    EXPECT_EQ(field->value(), 20) << "the panel shows its position";
    // Selects the old number so that the typed digits replace it; otherwise they would be added to
    // the 20.
    field->selectAll();
    QTest::keyClicks(field, "30");
    // The clamp works on the field itself while typing, so the widget and the panel agree without
    // a press of Enter.
    EXPECT_EQ(field->value(), 20);
    EXPECT_EQ(page.panel.JumpField(), 20);
    EXPECT_FALSE(page.controls.jump->isEnabled()) << "20 is the position shown";
    field->selectAll();
    QTest::keyClicks(field, "7");
    EXPECT_EQ(page.panel.JumpField(), 7);
    EXPECT_TRUE(page.controls.jump->isEnabled());
    QTest::mouseClick(page.controls.jump, Qt::LeftButton);
    // The number goes out padded to three digits after the two of the room.
    EXPECT_THAT(page.sent, ElementsAre("[208]00007{lee}"));
}

TEST(BoardInteraction, JumpFieldRefusesValuesAbove225) {
    BoardTestPage page(BoardPageKind::StudyRoom);  // no clamping to the list here
    page.show();
    QSpinBox* field = page.controls.jumpField;
    field->selectAll();
    QTest::keyClicks(field, "300");
    // The field takes "30" but refuses the third digit, because 300 is over its limit. That 30
    // stays although the board is empty shows that this page kind does not clamp to the list.
    EXPECT_EQ(field->value(), 30);
    EXPECT_EQ(page.panel.JumpField(), 30);
}

TEST(BoardInteraction, JumpFieldOnAnEmptyBoardSettles) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.show();
    QSpinBox* field = page.controls.jumpField;
    field->selectAll();
    QTest::keyClicks(field, "5");
    // The typed 5 falls back to 0, the only value an empty list allows.
    EXPECT_EQ(field->value(), 0);
    // Clearing a board that is already empty must also leave the field at 0.
    page.panel.ClearBoard();
    EXPECT_EQ(field->value(), 0);
}

// --- Marks --------------------------------------------------------------------------------------

TEST(BoardInteraction, MarkDialogPreselectsAndBlankRemoves) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.actor = Actor(true, true, kStudent);
    page.Play("0AA1BA0CA1DA0EA");
    // A stored mark is the move number in three digits, the point and the letter: move 005, HH, B.
    // It belongs to the position after the fifth move, the one shown now.
    page.panel.StoreMark("005HHB");
    MarkAnswer answer;
    answer.choice = 0;  // the blank
    page.interaction->SetModalRunner(answer.Runner());

    page.interaction->LeftClick(8, 8, true);
    EXPECT_EQ(answer.preselected, 2) << "B";
    // The request has the same parts behind the room number, 00 and then 005HH, with a space for
    // the letter, which removes the mark.
    EXPECT_THAT(page.sent, ElementsAre("[212]00005HH {lee}"));

    // An empty point without a mark preselects A; cancelling sends nothing.
    answer.accept = false;
    page.interaction->LeftClick(9, 9, true);
    // Index 1 is A, so the B stored for the other point does not carry over.
    EXPECT_EQ(answer.preselected, 1);
    EXPECT_EQ(page.sent.size(), 1u);

    // On a stone, or without the right to act, no dialog opens at all.
    const int runs = answer.runs;
    // Rows are counted from the top in a click and from the bottom in a point's letter, so row 15
    // is the letter A: 16 - 15 = 1.
    page.interaction->LeftClick(1, 15, true);  // A1 holds a stone
    page.actor = Actor(true, false, kStudent);
    page.interaction->LeftClick(9, 9, true);
    // The count of dialog runs has not moved, which also rules out one that was opened and
    // cancelled.
    EXPECT_EQ(answer.runs, runs);

    // A teacher without the flag may mark.
    page.actor = Actor(true, false, kTeacher);
    answer.accept = true;
    answer.choice = 26;
    page.interaction->LeftClick(9, 9, true);
    // Column 9 is I, and row 9 from the top is 16 - 9 = 7, the letter G. Choice 26 supplies the Z.
    EXPECT_EQ(page.sent.back(), "[212]00005IGZ{lee}");
}

TEST(BoardInteraction, MarkDialogTexts) {
    CBoardMarkDlg dialog('C');
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("棋盘标记"));
    // Letters count from 1, with the blank at 0, so C is 3.
    EXPECT_EQ(dialog.Index(), 3);
    EXPECT_EQ(dialog.Letter(), 'C');
    auto* list = dialog.findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    // The blank and the 26 letters.
    ASSERT_EQ(list->count(), 27);
    EXPECT_EQ(list->itemText(0), " ");
    EXPECT_EQ(list->itemText(26), "Z");
    dialog.SetIndex(0);
    EXPECT_EQ(dialog.Letter(), ' ');
    // A character that is no letter falls back to the blank instead of an index outside the list.
    EXPECT_EQ(CBoardMarkDlg('?').Index(), 0);
}

// --- Analysis mode ------------------------------------------------------------------------------

TEST(BoardInteraction, AnalysisActsLocallyAndSendsNothing) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.show();
    page.actor = Actor(true, true, kTeacher);
    std::string codes;
    // Twelve moves on twelve different columns, so none meets another and (8, 8) stays free for
    // the clicks below.
    for (int i = 0; i < 12; ++i) codes += MoveCodeOf({1 + i, 1 + (i % 2), i % 2});
    page.Play(codes);
    page.controls.analysis->click();
    ASSERT_TRUE(page.panel.Analysis());
    EXPECT_FALSE(page.controls.refresh->isEnabled());

    // With analysis on this moves the private copy; the shared list stays at its move 12, as
    // checked further down.
    page.panel.JumpTo(5);
    MarkAnswer answer;
    answer.choice = 1;
    page.interaction->SetModalRunner(answer.Runner());
    page.interaction->LeftClick(8, 8, true);
    // The mark is stored at once and under move 5, the position the copy shows, without waiting
    // for an echo.
    EXPECT_EQ(page.panel.AnalysisList().m_marks, "005HHA");

    page.interaction->LeftClick(8, 8, false);
    // A stone played at move 5 becomes the sixth, and the seven old moves after it leave the list:
    // 5 + 1 = 6.
    EXPECT_EQ(page.panel.AnalysisList().m_total, 6);
    page.interaction->RightClick();
    page.interaction->Press(BoardButton::First);
    page.interaction->Press(BoardButton::Refresh);
    // The right click goes from 6 to 5 and First to 1. Refresh has no effect in this mode.
    EXPECT_EQ(page.panel.AnalysisList().m_current, 1);
    EXPECT_THAT(page.sent, IsEmpty());
    // Neither the stone, the mark nor the navigation above has reached the shared list.
    EXPECT_EQ(page.panel.MainList().m_total, 12);
    EXPECT_EQ(page.panel.MainList().m_current, 12);
    EXPECT_TRUE(page.panel.MainList().m_marks.empty());

    page.controls.analysis->click();
    EXPECT_FALSE(page.panel.Analysis());
    page.interaction->Press(BoardButton::First);
    // The same press as during analysis is a request again once the mode is off.
    EXPECT_THAT(page.sent, ElementsAre("[205]00{lee}"));

    // Switched from elsewhere, the box follows; switching to the mode in force keeps the copy.
    page.interaction->SetAnalysis(true);
    EXPECT_TRUE(page.controls.analysis->isChecked());
    // Moves the copy away from where the shared list stands. A second copy would show move 12
    // again, so finding 1 below proves that none was made.
    page.panel.GoFirst();
    page.interaction->SetAnalysis(true);
    EXPECT_EQ(page.panel.AnalysisList().m_current, 1);
    page.interaction->SetAnalysis(false);
    EXPECT_FALSE(page.controls.analysis->isChecked());
    EXPECT_FALSE(page.panel.Analysis());
}

TEST(BoardInteraction, DisplayBoxesReadIntoThePanel) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.show();
    page.panel.SetShowNumbers(true);
    // Brings the panel's switches into the boxes. Without it the box would not be checked, and the
    // first click would turn the numbers on instead of off.
    page.interaction->ShowDisplaySwitches();
    EXPECT_TRUE(page.controls.numbers->isChecked());
    page.controls.numbers->click();
    page.controls.forbidden->click();
    page.controls.bitmap->click();
    page.controls.sound->click();
    // Numbers were on and one click turned them off; the other three each go on with their click.
    EXPECT_FALSE(page.panel.ShowNumbers());
    EXPECT_TRUE(page.panel.ShowForbidden());
    EXPECT_TRUE(page.panel.BitmapBoard());
    EXPECT_TRUE(page.panel.SoundOn());
}

TEST(BoardInteraction, StudyRoomBoardIsOffUntilAnalysis) {
    BoardTestPage page(BoardPageKind::StudyRoom);
    page.Play("0HH1IH0JH");
    MarkAnswer answer;
    page.interaction->SetModalRunner(answer.Runner());
    // Kept for comparison, since only whether the press changes the control matters here, not
    // which value it has.
    const int control = page.panel.MoveControlState();
    page.interaction->LeftClick(3, 3, false);
    page.interaction->LeftClick(3, 3, true);
    page.interaction->RightClick();
    page.interaction->Press(BoardButton::First);
    page.interaction->Press(BoardButton::Clear);
    page.interaction->PressMoveControl();
    EXPECT_EQ(page.panel.MainList().m_total, 3);
    EXPECT_EQ(page.panel.MainList().m_current, 3);
    // The mark click is dropped before the dialog, not after it.
    EXPECT_EQ(answer.runs, 0);
    EXPECT_EQ(page.panel.MoveControlState(), control);

    page.interaction->SetAnalysis(true);
    // Steps the copy from move 3 to move 2, so the following stone takes the place of the third
    // move and the total stays at 3.
    page.interaction->RightClick();
    page.interaction->LeftClick(3, 3, false);
    page.interaction->PressMoveControl();
    EXPECT_EQ(page.panel.AnalysisList().m_total, 3) << "back to 2, then a new third move";
    EXPECT_EQ(page.panel.MainList().m_total, 3);
    // The same press that did nothing before now changes the control.
    EXPECT_NE(page.panel.MoveControlState(), control);
}

TEST(BoardInteraction, RecordingRoomActsOnlyWhileRecording) {
    BoardTestPage page(BoardPageKind::RecordingRoom);
    page.Play("0HH1IH");
    page.interaction->LeftClick(3, 3, false);
    page.interaction->RightClick();
    EXPECT_THAT(page.recordingTarget.calls, IsEmpty());

    // The actor is read at the time of each click, so setting the flag on the page is enough.
    page.actor.recording = true;  // the user rule does not apply here
    page.panel.SetMoveControl(0);
    page.interaction->LeftClick(3, 3, false);
    page.interaction->Press(BoardButton::Forward);  // at the last move: nothing
    page.interaction->RightClick();
    // A jump to the position already shown would be ignored, so the field is set to another move
    // first.
    page.controls.jumpField->setValue(1);
    page.interaction->Press(BoardButton::Jump);
    // Column 3 is C, and row 3 from the top is 16 - 3 = 13, the letter M, which gives "0CM" for
    // black. The actions go to the recording target in the order they were made, and none becomes
    // a server request.
    EXPECT_THAT(page.recordingTarget.calls, ElementsAre("stone 0CM", "nav 1 2", "nav 4 1"));
    EXPECT_THAT(page.sent, IsEmpty());
}

// --- SGF open and save --------------------------------------------------------------------------

struct OpenCase {
    // Each row names one outcome: a local load into the analysis copy, a request, a call to the
    // recording target, or nothing at all.
    const char* name;
    BoardPageKind kind;
    BoardActor actor;
    bool analysis;
    bool dialog;                     // the open dialog is shown
    std::vector<std::string> sent;   // classroom requests
    std::vector<std::string> calls;  // recording-room target
    int analysisMoves;
};

class OpenGoesWhereThePageSays : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenGoesWhereThePageSays, LocallyAsARequestAsARecordOrNowhere) {
    const OpenCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("g.sgf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // SGF counts both letters from the top left, the board's codes count rows from the bottom.
    // B[hh] is HH, since 16 - 8 = 8; W[ig] becomes II, since 16 - 7 = 9. With the number of moves
    // in front this makes "0020HH1II".
    out.write("(;GM[4]SZ[15];B[hh];W[ig])");
    out.close();

    BoardTestPage page(c.kind, 3);
    FakePrompter prompter;
    page.interaction->SetFiles(&prompter, dir.path() + "/", nullptr);
    page.actor = c.actor;
    // One move that is not in the file, so a load that wrongly reached the shared board would
    // change its total.
    page.Play("0AA");
    page.interaction->SetAnalysis(c.analysis);
    // A name is ready even where no dialog may open, so that an unwanted dialog would really load
    // the file and be noticed.
    prompter.QueueFileName(file);
    page.interaction->OpenSgf();

    // Where the user may not open a game, the question is not asked either.
    EXPECT_EQ(prompter.Count(), c.dialog ? 1 : 0);
    EXPECT_THAT(page.sent, ::testing::ContainerEq(c.sent));
    EXPECT_THAT(page.recordingTarget.calls, ::testing::ContainerEq(c.calls));
    EXPECT_EQ(page.panel.AnalysisList().m_total, c.analysisMoves);
    // The shared board changes only through the echo or the record line.
    EXPECT_EQ(page.panel.MainList().m_total, 1);
}

// Loading into the shared board needs the permission flag and the login: the teacher's level,
// enough to place a stone, is not enough here. The recording room looks at recording alone, so its
// guest may load. In both analysis rows the two moves of the file replace the copy of the single
// shared move.
INSTANTIATE_TEST_SUITE_P(Pages, OpenGoesWhereThePageSays,
                         ::testing::Values(OpenCase{"ClassroomMaySendsTheLoad",
                                                    BoardPageKind::Classroom,
                                                    Actor(true, true, kStudent),
                                                    false,
                                                    true,
                                                    {"[201]03{lee}0020HH1II"},
                                                    {},
                                                    0},
                                           OpenCase{"ClassroomTeacherWithoutPermission",
                                                    BoardPageKind::Classroom,
                                                    Actor(true, false, kTeacher),
                                                    false,
                                                    false,
                                                    {},
                                                    {},
                                                    0},
                                           OpenCase{"ClassroomLoggedOut",
                                                    BoardPageKind::Classroom,
                                                    Actor(false, true, kStudent),
                                                    false,
                                                    false,
                                                    {},
                                                    {},
                                                    0},
                                           OpenCase{"ClassroomAnalysisIsLocal",
                                                    BoardPageKind::Classroom,
                                                    Actor(true, true, kTeacher),
                                                    true,
                                                    true,
                                                    {},
                                                    {},
                                                    2},
                                           OpenCase{"StudyRoomOff",
                                                    BoardPageKind::StudyRoom,
                                                    Actor(false, false, UserLevel::Guest),
                                                    false,
                                                    false,
                                                    {},
                                                    {},
                                                    0},
                                           OpenCase{"StudyRoomAnalysisIsLocal",
                                                    BoardPageKind::StudyRoom,
                                                    Actor(false, false, UserLevel::Guest),
                                                    true,
                                                    true,
                                                    {},
                                                    {},
                                                    2},
                                           OpenCase{"RecordingRoomRecords",
                                                    BoardPageKind::RecordingRoom,
                                                    Actor(false, false, UserLevel::Guest, true),
                                                    false,
                                                    true,
                                                    {},
                                                    {"load 0020HH1II"},
                                                    0},
                                           OpenCase{"RecordingRoomIdle",
                                                    BoardPageKind::RecordingRoom,
                                                    Actor(false, false, UserLevel::Guest),
                                                    false,
                                                    false,
                                                    {},
                                                    {},
                                                    0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoardInteraction, SaveWritesTheSharedGameToItsShownMoveAndTheAnalysisTreeWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BoardTestPage page(BoardPageKind::StudyRoom);
    FakePrompter prompter;
    FakeClock clock;
    page.interaction->SetFiles(&prompter, dir.path() + "/", &clock);
    page.Play("0HH1II0GG");
    // Shows move 2 of 3; the third remains stored but must stay out of the saved file.
    page.panel.GoBack();
    // The name is given without an extension, and the file is then found as main.sgf.
    prompter.QueueFileName(dir.filePath("main"));
    page.controls.save->click();
    QFile main(dir.filePath("main.sgf"));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    // The file stops after the two moves shown, with no third node for the stored GG.
    EXPECT_TRUE(main.readAll().endsWith(";B[hh];W[ig]\r\n;)"));

    // Analysis on: the private copy, whole: the stored third move and the one played instead.
    page.interaction->SetAnalysis(true);
    // The copy also stands at move 2, so this stone becomes a second way to go on beside the
    // stored third move.
    page.interaction->LeftClick(1, 1, false);
    prompter.QueueFileName(dir.filePath("copy.sgf"));
    page.controls.save->click();
    QFile copy(dir.filePath("copy.sgf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray tree = copy.readAll();
    EXPECT_TRUE(tree.contains("CA[UTF-8]"));
    // Compares by reading the file back, so the check depends on the game and not on how the text
    // is laid out.
    const SgfTreeRead read = ReadSgfTree(std::string_view(tree.constData(), tree.size()));
    EXPECT_TRUE(read.tree.SameGame(page.panel.AnalysisTree())) << tree.toStdString();
    // The one branch made above: the tree holds both third moves.
    EXPECT_EQ(read.tree.VariationCount(), 1);
    // Nothing shown, nothing asked.
    page.interaction->Press(BoardButton::Clear);
    page.interaction->SaveSgf();
    // The count is that of the two earlier saves; with the board cleared, saving returns before
    // the file dialog.
    EXPECT_EQ(prompter.Count(), 2);
}

}  // namespace
