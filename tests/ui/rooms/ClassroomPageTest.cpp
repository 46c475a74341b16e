// The room page's own behaviour: requests it sends, who may send them, the enabling rules of the
// lesson controls, the layout on a real page, the menus and the chat display's scrolling.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>

#include "core/board/Sgf.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/board/CTreePanel.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests a room page from both sides: buttons and keys are used to see which requests reach the
// server, and server messages are fed in to see how board, controls and chat follow. Shared-board
// requests change nothing locally until the server relays them, while analysis works on a local
// copy and sends nothing. User level, room number, login, board permission and the lesson flags
// decide what is enabled or shown. Tests that try several levels therefore set the level before
// entering and leave the room before the next case.
const std::string kFiveMoves = "[200]000050050GG1IG0GI1II0FF";

// The button overload of SendsOf would hide the fixture's callable one, so the using declaration
// keeps both available.
class ClassroomPage : public RoomFixture {
protected:
    using RoomFixture::SendsOf;
    // Clicks `button` and returns what reached the server because of it.
    std::vector<std::string> SendsOf(QPushButton* button) {
        // QAbstractButton::click does nothing on a disabled button, so an empty result may also
        // mean that the button was disabled.
        return SendsOf([button] { button->click(); });
    }
};

// "打开" answers every file: a game that plays a point twice is refused with its move named and
// nothing goes to the server (which would drop it); what the shared board's main line cannot
// carry is named in one line of the chat, and the analysis copy takes everything.
TEST_F(ClassroomPage, OpeningAGameSaysWhatWasRefusedOrLeftOut) {
    Connect();
    CClassroomPage& page = Enter(0);
    // Opening a game on the shared board needs board permission, which this message gives.
    Feed("[301]{me}");
    ASSERT_TRUE(page.MayUseBoard());
    // The local QFile closes when the lambda returns, so the bytes are on disk before the page
    // reads them.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString twice = write("twice.sgf", "(;SZ[15];B[hh];W[ig];B[hh])");
    // The main line is hh, ig, gi. Move jj is the one variation, and "start" and "good" are the
    // two comments, which gives the counts in the chat line below.
    const QString rich =
        write("rich.sgf", "(;SZ[15]PB[Ann]C[start];B[hh]C[good];W[ig](;B[gi])(;B[jj]))");
    const QString plain = write("plain.sgf", "(;SZ[15];B[hh];W[ig])");

    // Queues the answer for the file dialog that the next click on the open button brings up.
    m_platform.prompter.QueueFileName(twice);
    EXPECT_THAT(SendsOf(page.Controls().open), IsEmpty());
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    // The expected wording comes from refusing the same moves here, so the test does not repeat
    // the message text.
    EXPECT_TRUE(m_platform.prompter.Messages()[0].text.contains(
        QString::fromUtf8(SgfRefusalText(ReadSgf("(;B[hh];W[ig];B[hh])")))));

    // Taken after the refusal, so the later comparisons count only the lines added by the two
    // games that open.
    const std::size_t lines = ChatLines(page.Chat()).size();
    m_platform.prompter.QueueFileName(plain);
    // "002" is the move count, followed by colour and point for each move. SGF counts rows from
    // the top and the protocol from the bottom: row g is the 7th of 15 from the top, so the 9th
    // from the bottom, and W[ig] becomes "1II".
    EXPECT_THAT(SendsOf(page.Controls().open), ElementsAre("[201]00{me}0020HH1II"));
    EXPECT_EQ(ChatLines(page.Chat()).size(), lines);

    m_platform.prompter.QueueFileName(rich);
    // Only the main line is sent. Its third move gi is row 9 from the top, so row 7 from the
    // bottom: "0GG".
    EXPECT_THAT(SendsOf(page.Controls().open), ElementsAre("[201]00{me}0030HH1II0GG"));
    ASSERT_EQ(ChatLines(page.Chat()).size(), lines + 1);
    EXPECT_EQ(ChatLines(page.Chat()).back(), "[变化 1 个、注释 2 条只在本机的棋谱中#0000a0 n]");

    // The analysis copy takes all of it: nothing to say.
    page.Controls().analysis->click();
    m_platform.prompter.QueueFileName(rich);
    // The same file again, but in analysis it is opened locally, so the server hears nothing.
    EXPECT_THAT(SendsOf(page.Controls().open), IsEmpty());
    EXPECT_EQ(page.Board().AnalysisList().m_total, 3);
    EXPECT_EQ(page.Board().AnalysisTree().VariationCount(), 1);
    EXPECT_EQ(page.Board().AnalysisTree().CommentCount(), 2);
    EXPECT_EQ(ChatLines(page.Chat()).size(), lines + 1);
}

// The board's navigation keys are for the board; while the user list has the focus, the keys move
// in the list as in any list, and the board stays where it is.
TEST_F(ClassroomPage, ArrowHomeAndEndMoveInTheUserListWhileItHasTheFocus) {
    Connect();
    CClassroomPage& page = Enter(0);
    Feed("[301]{me}");
    // The four users fill rows 0 to 3 of the list, which is why End must land on row 3 below.
    Feed({kFiveMoves, "[211]00{a}(x)<->1", "[211]00{b}(x)<->1", "[211]00{c}(x)<->1",
          "[211]00{d}(x)<->1"});
    // Clicks and focus need a window that is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    QTreeView* list = page.UserList();
    // The list takes the focus as the user gives it: a click on a row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(list->currentIndex().row(), 1);
    const auto current = [&] { return list->currentIndex().row(); };
    // The key goes to whichever widget has the focus, as from a real keyboard, so a page that took
    // the focus away would be noticed.
    EXPECT_THAT(SendsOf([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_End); }),
                IsEmpty());
    EXPECT_EQ(current(), 3);
    EXPECT_THAT(SendsOf([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home); }),
                IsEmpty());
    EXPECT_EQ(current(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(current(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(current(), 1);
    // In this flat list Left and Right have nowhere to go. They must still not reach the board,
    // where they would ask the server for a step.
    EXPECT_THAT(SendsOf([&] {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                }),
                IsEmpty());
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(1, {}));
    // Elsewhere on the page the keys drive the board.
    page.Canvas()->setFocus();
    // The Home key that moved the list to row 0 now asks for the start of the game.
    EXPECT_THAT(SendsOf([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home); }),
                ElementsAre("[205]00{me}"));
}

TEST_F(ClassroomPage, LeavingSendsTheRoomAsPlainDecimalAndClosesTheTab) {
    Connect();
    CClassroomPage& page = Enter(3);
    const int tabs = Tabs().Count();
    // The room goes out as "3" here, while board messages use the two-digit form "03".
    EXPECT_THAT(SendsOf(page.LeaveButton()), ElementsAre("[210]3"));
    EXPECT_EQ(Tabs().Count(), tabs - 1);
    EXPECT_EQ(View().FindRoomPage(3), nullptr);
}

TEST_F(ClassroomPage, AStudentWithoutPermissionSeesDisabledButtonsUntilAllowed) {
    Connect();
    CClassroomPage& page = Enter(0);
    // After the room "00" come two numbers of 005 and then five moves of colour, column and row:
    // 0GG, 1IG, 0GI, 1II, 0FF. The board stands at the last of them.
    Feed(kFiveMoves);
    const BoardControls& c = page.Controls();
    // The controls have different widget types, so the list type is spelled out to make them all
    // QWidget pointers.
    for (QWidget* w : std::initializer_list<QWidget*>{c.first, c.back, c.forward, c.last, c.clear,
                                                      c.open, c.moveControl}) {
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    }
    // Asking for the board again and saving it change nothing for others, so they work without
    // permission.
    EXPECT_TRUE(c.refresh->isEnabled());
    EXPECT_TRUE(c.save->isEnabled());

    // Permission for somebody else is announced in the chat but enables nothing here.
    Feed("[301]00{other}");
    EXPECT_FALSE(c.back->isEnabled());
    Feed("[301]00{me}");
    EXPECT_TRUE(page.MayUseBoard());
    EXPECT_TRUE(c.back->isEnabled() && c.first->isEnabled() && c.clear->isEnabled());
    EXPECT_FALSE(c.forward->isEnabled());  // at the last move
    // No relay is fed in after a click, so the board stays at move 5 and the next button is still
    // enabled when its turn comes.
    EXPECT_THAT(SendsOf(c.back), ElementsAre("[203]00{me}"));
    EXPECT_THAT(SendsOf(c.first), ElementsAre("[205]00{me}"));
    EXPECT_THAT(SendsOf(c.clear), ElementsAre("[207]00{me}"));
    EXPECT_THAT(SendsOf(c.refresh), ElementsAre("[200]00"));
    // Nothing changes locally: the board waits for the server's relay.
    EXPECT_EQ(page.Board().MainList().m_current, 5);
    EXPECT_THAT(ChatLines(page.Chat()),
                ElementsAre("[other 被允许使用棋盘。#7f0000 n]", "[me 被允许使用棋盘。#7f0000 n]"));

    Feed("[302]00{me}");
    EXPECT_FALSE(page.MayUseBoard());
    EXPECT_FALSE(c.back->isEnabled());
    Feed("[302]03{me}");  // only room 00 counts
    // The count is 3: two permissions and the "[302]00" withdrawal. The message for room 03 added
    // no line.
    EXPECT_EQ(ChatLines(page.Chat()).size(), 3u);
}

TEST_F(ClassroomPage, JumpEqualToThePositionIsDisabledAndTheFieldClamps) {
    Connect();
    CClassroomPage& page = Enter(0);
    m_doc->State().Room(page.RoomId())->SetMayUseBoard(true);
    Feed(kFiveMoves);
    const BoardControls& c = page.Controls();
    // The field follows the board's position, and a jump to the position already shown would be
    // pointless, so the button is off.
    EXPECT_EQ(c.jumpField->value(), 5);
    EXPECT_FALSE(c.jump->isEnabled());
    EXPECT_THAT(SendsOf(c.jump), IsEmpty());
    c.jumpField->setValue(30);
    EXPECT_EQ(c.jumpField->value(), 5);  // clamped to the move count
    // The lower bound is 1, so 0 becomes 1. That differs from position 5 and enables the button.
    c.jumpField->setValue(0);
    EXPECT_EQ(c.jumpField->value(), 1);
    EXPECT_TRUE(c.jump->isEnabled());
    // "00" is the room and "001" the move number, padded to three digits.
    EXPECT_THAT(SendsOf(c.jump), ElementsAre("[208]00001{me}"));
}

TEST_F(ClassroomPage, LoggedOutOrInAnalysisNothingIsSent) {
    Connect();
    CClassroomPage& page = Enter(0);
    m_doc->State().Room(page.RoomId())->SetMayUseBoard(true);
    Feed(kFiveMoves);
    // Permission is already set, so only the missing login can stop the two requests.
    SetLoggedIn(m_doc->State(), false);
    EXPECT_THAT(SendsOf(page.Controls().back), IsEmpty());
    EXPECT_THAT(SendsOf(page.Controls().refresh), IsEmpty());
    SetLoggedIn(m_doc->State(), true);
    page.Controls().analysis->click();
    EXPECT_FALSE(page.Controls().refresh->isEnabled());
    EXPECT_THAT(SendsOf(page.Controls().back), IsEmpty());
    // The copy starts at the shared board's position 5, so one step back gives 4.
    EXPECT_EQ(page.Board().AnalysisList().m_current, 4);  // acted locally instead
}

TEST_F(ClassroomPage, ASeminarRoomSendsItsOwnRoomNumber) {
    Connect();
    // The level is set before entering because it decides whether this room's board may be used at
    // once.
    SetLevel(m_doc->State(), 2);
    CClassroomPage& page = Enter(7);
    EXPECT_TRUE(page.MayUseBoard());  // a member may use a seminar board
    Feed("[200]07002002" + std::string("0GG1IG"));
    // The same button sends "00" in the classroom and "07" here, so the number comes from the
    // page's own room.
    EXPECT_THAT(SendsOf(page.Controls().back), ElementsAre("[203]07{me}"));
}

// One row of the table: the level and the two lesson flags, then the expected state of each
// button. `answer` stands for both visible and enabled.
struct LessonCase {
    int level;
    bool lesson, rollCall;
    bool start, rollCallButton, end, download, answer;
};

TEST_F(ClassroomPage, LessonControlsFollowLevelLessonAndRollCall) {
    // Level 4 can start only outside a lesson, and can call the roll or end only in a lesson with
    // no roll call running. For level 5 a roll call blocks the end button but not the download.
    // During a roll call levels 1 and 5 can answer, while 0 and 4 cannot.
    const std::vector<LessonCase> cases = {
        // level lesson roll | start roll end  download answer
        {4, false, false, true, false, false, false, false},
        {4, true, false, false, true, true, false, false},
        {4, true, true, false, false, false, false, false},
        {5, false, false, false, false, true, true, false},
        {5, true, true, false, false, false, true, true},
        {1, true, true, false, false, false, false, true},
        {3, true, false, false, false, false, false, false},
        {0, true, true, false, false, false, false, false},
    };
    for (const LessonCase& c : cases) {
        SetLevel(m_doc->State(), c.level);
        CClassroomPage& page = Enter(0);
        SetLessonActive(m_doc->State(), c.lesson);
        SetRollCallActive(m_doc->State(), c.rollCall);
        // The flags were changed directly in the state, with no server message behind them, so the
        // page is told to look at them again.
        page.RefreshControls();
        const std::string what = std::to_string(c.level) + (c.lesson ? " lesson" : "") +
                                 (c.rollCall ? " roll call" : "");
        EXPECT_EQ(page.StartButton()->isEnabled(), c.start) << what;
        EXPECT_EQ(page.RollCallButton()->isEnabled(), c.rollCallButton) << what;
        // The end button's state is compared only for the two levels whose layout shows it.
        if (c.level == 4 || c.level == 5) {
            EXPECT_EQ(page.EndButton()->isEnabled(), c.end) << what;
        }
        EXPECT_EQ(page.DownloadButton()->isEnabled(), c.download) << what;
        EXPECT_EQ(page.AnswerButton()->isVisible(), c.answer) << what;
        EXPECT_EQ(page.AnswerButton()->isEnabled(), c.answer) << what;
        page.LeaveButton()->click();
        // Runs the event loop once, so that work left over from closing the tab is done before the
        // same room is entered again.
        QTest::qWait(0);
    }
}

TEST_F(ClassroomPage, AnalysisShowsTheVariationsInThePlaceOfThePeopleAndBack) {
    CClassroomPage& page = Enter(0);
    // Starts from a known tab, so the switch to the variations must come from the analysis button.
    page.SideTabs()->setCurrentIndex(0);
    page.Controls().analysis->click();
    EXPECT_EQ(page.SideTabs()->currentWidget(), page.TreePanel());
    page.Controls().analysis->click();
    EXPECT_EQ(page.SideTabs()->currentWidget(), page.UserList());
    // The server's whole board ends analysis too, and the people come back.
    page.Controls().analysis->click();
    // Ends analysis without the button, and the side tabs must return in the same way.
    page.LeaveAnalysis();
    EXPECT_EQ(page.SideTabs()->currentWidget(), page.UserList());
}

TEST_F(ClassroomPage, LessonButtonsShowPerLayout) {
    struct Case {
        int level, room;
        bool start, end, download;
        QString endText;
    };
    // Levels 4 and 5 share one end button with different texts. Level 4 loses the lesson buttons
    // in room 1, so the room counts as well as the level.
    for (const Case& c :
         {Case{4, 0, true, true, false, QStringLiteral("下课")},
          Case{5, 0, false, true, true, QStringLiteral("显示听课学分")},
          Case{4, 1, false, false, false, QString()}, Case{1, 0, false, false, false, QString()}}) {
        SetLevel(m_doc->State(), c.level);
        CClassroomPage& page = Enter(c.room);
        EXPECT_EQ(page.StartButton()->isVisible(), c.start) << c.level;
        EXPECT_EQ(page.RollCallButton()->isVisible(), c.start) << c.level;
        EXPECT_EQ(page.EndButton()->isVisible(), c.end) << c.level;
        EXPECT_EQ(page.DownloadButton()->isVisible(), c.download) << c.level;
        if (c.end) {
            EXPECT_EQ(page.EndButton()->text(), c.endText);
        }
        // The expected rectangles are computed from the page's real size, so the check holds for
        // any window size.
        const ClassroomLayout l = ComputeClassroomLayout(page.width(), page.height(),
                                                         UserLevel::FromDigit(c.level), c.room);
        EXPECT_EQ(page.SideTabs()->geometry(),
                  QRect(l.userList.left, l.userList.top, l.userList.width, l.userList.height));
        EXPECT_EQ(page.Controls().first->geometry().width(), l.first.width);
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
}

TEST_F(ClassroomPage, UserListMenuGetsTheTeacherAndAdministratorItemsOnce) {
    // Turns a menu into a list of texts with "-" for each separator, so order and grouping are
    // compared too.
    auto texts = [](QMenu* m) {
        std::vector<std::string> t;
        for (QAction* a : m->actions())
            t.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return t;
    };
    SetLevel(m_doc->State(), 4);
    CClassroomPage& classroom = Enter(0);
    // Entering already built the menu for this level. The second call must not add the items
    // again.
    classroom.SetupPopupMenus(UserLevel::Teacher);  // entering again
    EXPECT_THAT(texts(classroom.Menus().UserListPopup()),
                ElementsAre("私聊...", "-", "允许使用棋盘", "禁止使用棋盘", "-", "严重警告",
                            "踢出教室", "学生IP管理"));
    CClassroomPage& seminar = Enter(2);
    // A teacher gets the extra items in the classroom only; in seminar room 2 the menu keeps just
    // the private chat.
    EXPECT_THAT(texts(seminar.Menus().UserListPopup()), ElementsAre("私聊..."));
    SetLevel(m_doc->State(), 5);
    CClassroomPage& other = Enter(4);
    other.SetupPopupMenus(UserLevel::Administrator);
    // An administrator gets the warning, kick and IP items in room 4 too, but not the two for
    // board permission.
    EXPECT_THAT(texts(other.Menus().UserListPopup()),
                ElementsAre("私聊...", "-", "严重警告", "踢出教室", "学生IP管理"));
    ASSERT_NE(classroom.Menus().FindCommand(32780), nullptr);
    EXPECT_EQ(classroom.Menus().FindCommand(32780)->text(), QStringLiteral("/01 : 大家好！"));
    // Command numbers run on from "/01" at 32780: "/38" is 37 further, at 32817, and "/09" would
    // be 8 further, at 32788. A phrase without an item leaves a gap and does not shift the rest.
    EXPECT_EQ(classroom.Menus().FindCommand(32817)->text(), QStringLiteral("/38 : 我不是有意的"));
    EXPECT_EQ(classroom.Menus().FindCommand(32829)->text(), QStringLiteral("/u0 : "));
    EXPECT_EQ(classroom.Menus().FindCommand(32788), nullptr);  // "/09" has no item
}

TEST_F(ClassroomPage, ChatFollowsTheEndOnlyWhileTheEndIsVisible) {
    CClassroomPage& page = Enter(0);
    ChatView* chat = page.Chat();
    QScrollBar* bar = chat->verticalScrollBar();
    for (int i = 0; i < 60; ++i) {
        page.AppendChatLine(QStringLiteral("line %1").arg(i), 0, false, false, true);
    }
    // Without a scroll range, value and maximum would both be 0 and the checks below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(chat->EndIsVisible());

    bar->setValue(0);  // the reader scrolls back
    const int max = bar->maximum();
    for (int i = 0; i < 5; ++i) page.AppendChatLine(QStringLiteral("more"), 0, false, false, true);
    EXPECT_EQ(bar->value(), 0);
    // The range grew, so the lines were added although the view did not move.
    EXPECT_GT(bar->maximum(), max);

    bar->setValue(bar->maximum());
    // Once the reader is back at the end, following starts again with the next line.
    page.AppendChatLine(QStringLiteral("last"), 0, true, false, true);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(chat->EndIsVisible());
}

TEST_F(ClassroomPage, TheChatDropsItsOldestLinesFromTheDisplayOnly) {
    m_app.settings.chatLines = 40;  // kept at least; dropped once 44 are exceeded
    CClassroomPage& page = Enter(0);
    ChatView* chat = page.Chat();
    // Builds one chat line from four runs as a public message would. Only the last call passes
    // true as its final argument, which ends the line.
    auto line = [&](int i) {
        page.AppendChatLine(QStringLiteral("<"), 0x0000FF, false, false, false);
        page.AppendChatLine(QStringLiteral("t%1").arg(i), 0x0000FF, true, false, false);
        page.AppendChatLine(QStringLiteral("> "), 0x0000FF, false, false, false);
        page.AppendChatLine(QStringLiteral("line %1").arg(i), 0x7F00FF, false, false, true);
    };
    // The form ChatLines gives such a line: each run is its text, its colour, and "b" for bold or
    // "n" for not.
    auto formatted = [](int i) {
        return "[<#0000ff n][t" + std::to_string(i) + "#0000ff b][> #0000ff n][line " +
               std::to_string(i) + "#7f00ff n]";
    };
    for (int i = 0; i < 44; ++i) line(i);
    EXPECT_EQ(ChatLines(chat).size(), 44u);
    line(44);
    auto lines = ChatLines(chat);
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_EQ(lines.front(), formatted(5));
    EXPECT_EQ(lines.back(), formatted(44));
    EXPECT_TRUE(chat->EndIsVisible());

    // A reader who has scrolled back keeps the same line in sight while older ones go.
    QScrollBar* bar = chat->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The middle is chosen so that the line in sight is not among those dropped below, while the
    // view is still away from the end.
    bar->setValue(bar->maximum() / 2);
    const QString inSight = chat->cursorForPosition(QPoint(4, 4)).block().text();
    for (int i = 45; i < 50; ++i) line(i);
    ASSERT_EQ(ChatLines(chat).size(), 40u);
    EXPECT_EQ(ChatLines(chat).front(), formatted(10));
    // Text was removed above the reader, so the scroll value has to be corrected for the same line
    // to stay at this point.
    EXPECT_EQ(chat->cursorForPosition(QPoint(4, 4)).block().text(), inSight);
}

TEST_F(ClassroomPage, EnterAndEscapeDoNotCloseThePage) {
    CClassroomPage& page = Enter(0);
    page.setFocus();
    // The keys go straight to the page, not to a child that might handle them first.
    QTest::keyClick(&page, Qt::Key_Escape);
    QTest::keyClick(&page, Qt::Key_Return);
    EXPECT_EQ(View().FindRoomPage(0), &page);
    EXPECT_TRUE(page.isVisible());
}

TEST_F(ClassroomPage, ChatInputKeepsAtMost500Characters) {
    CClassroomPage& page = Enter(0);
    // The limit applies to text set by code as well as to typing, and the surplus is cut off
    // instead of the whole text being refused.
    page.ChatInput()->setPlainText(QString(600, QLatin1Char('x')));
    EXPECT_EQ(page.ChatInput()->toPlainText().size(), 500);
}

}  // namespace

namespace {

TEST_F(ClassroomPage, ABackgroundRoomsChatShowsItsEndWhenItsTabIsSelected) {
    CClassroomPage& seminar = Enter(3);
    // Entering the second room brings its tab to the front, which hides the seminar page.
    CClassroomPage& classroom = Enter(0);
    ASSERT_FALSE(seminar.isVisible());
    // These lines arrive while the page is hidden, so the scroll to the end has to be made good
    // when the tab is selected.
    for (int i = 0; i < 60; ++i) {
        seminar.AppendChatLine(QStringLiteral("line %1").arg(i), 0, false, false, true);
    }
    Tabs().ActivatePage(seminar.TabIndex());
    ASSERT_TRUE(seminar.isVisible());
    QScrollBar* bar = seminar.Chat()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled back before leaving the tab: it stays where the reader left it.
    bar->setValue(0);
    Tabs().ActivatePage(classroom.TabIndex());
    // A line arriving in the background must not pull a reader who had scrolled back to the end.
    seminar.AppendChatLine(QStringLiteral("more"), 0, false, false, true);
    Tabs().ActivatePage(seminar.TabIndex());
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace

namespace {

TEST_F(ClassroomPage, BoardPermissionMessagesSetTheFlagOfTheRightPage) {
    // `before` is the flag set just before the message and `after` the one expected from it, on
    // the page of `room`.
    struct Case {
        int level;
        bool before;
        std::string message;
        int room;
        bool after;
    };
    // "[303]" gives the board to level 1 but not to level 0, and "[304]" takes it from level 1 but
    // not from level 4. The messages with a name act only if it is the user's own, so "other" and
    // the empty name change nothing.
    const std::vector<Case> cases = {
        {1, false, "[303]", 0, true},         {0, false, "[303]", 0, false},
        {1, true, "[304]", 0, false},         {4, true, "[304]", 0, true},
        {0, false, "[312]03{me}", 3, true},   {0, false, "[312]03{other}", 3, false},
        {0, false, "[312]00{me}", 0, true},   {1, false, "[301]00{}", 0, false},
        {1, true, "[302]00{other}", 0, true},
    };
    for (const Case& c : cases) {
        SetLevel(m_doc->State(), c.level);
        CClassroomPage& page = Enter(c.room);
        // Entering may already have set the flag for this level and room, so the starting value is
        // forced here, after Enter and before the message.
        m_doc->State().Room(page.RoomId())->SetMayUseBoard(c.before);
        Feed(c.message);
        EXPECT_EQ(page.MayUseBoard(), c.after) << c.message << " level " << c.level;
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
}

}  // namespace
