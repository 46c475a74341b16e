// The recording room on real files: each action appends exactly its time-stamped line, the page
// shows what a playback of the written file shows, and the start, stop and dialog rules hold.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/records/HeadlessPage.h"
#include "core/records/RecordPlayer.h"
#include "core/records/RecordRoomLayout.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/board/CBoardMarkDlg.h"
#include "ui/records/CNewRecordDlg.h"
#include "ui/records/CRecordingPage.h"

namespace {

// Drives a real recording page through its buttons, board clicks and chat box, then compares the
// written file's bytes and the page's state with exact expectations. SetUp answers modal dialogs
// through callbacks that read m_path, onNewRecord and markIndex when a dialog opens, so a test
// sets these before the click that opens it. Time comes from a fake clock that the tests advance
// by hand, which makes the stamps in the file predictable. Board states are compared as short
// strings, and one test replays the written file on a second board to check that both agree.
std::string Position(const BoardPanel& board) {
    const MoveList& list = board.MainList();
    std::string s = std::to_string(list.m_total) + "/" + std::to_string(list.m_current) + ":";
    for (int k = 0; k < list.m_total; ++k) {
        const BoardMove& m = list.m_moves[static_cast<std::size_t>(k)];
        // Rows are counted from the top on the board but from the bottom in the letters, so the
        // row is flipped. With 15 lines, a white stone at x 9, y 7 gives 'A' + 8 and 'A' + 8,
        // written "1II", and the top left corner gives "AO".
        s += std::to_string(m.colour) + char('A' + m.x - 1) + char('A' + kBoardSize - m.y) + " ";
    }
    return s + "|" + list.m_marks;
}

// Reads in binary mode so that "\r\n" line ends stay visible to the comparisons. A file that can't
// be opened yields a marker text, which keeps it apart from an empty file.
std::string FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Plays a record with no window; its chat goes into a real log display for comparison.
class PlaybackSink : public HeadlessPage {
public:
    void AppendChatPiece(const ChatPiece& piece) override { log.AppendChatPiece(piece); }
    ChatView log;
};

// Opens the recording room with a page ready but not yet recording. The base fixture supplies the
// window, the temporary folder and the fake platform whose clock and prompter the tests steer.
class RecordingPageTest : public ClientWindowFixture {
protected:
    void SetUp() override {
        ClientWindowFixture::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so it has to be
        // checked here before the page is built on a half-made fixture.
        if (HasFatalFailure()) return;
        m_path = m_folder.filePath(QStringLiteral("课程.lcr"));
        // Stands in for showing dialogs: the handler acts on the dialog object and returns its
        // result at once. Dialogs of other types count as rejected, so an unexpected one can't
        // block the test.
        m_app.runModal = [this](QDialog& d) {
            if (auto* dlg = qobject_cast<CNewRecordDlg*>(&d)) return onNewRecord(*dlg);
            if (auto* mark = qobject_cast<CBoardMarkDlg*>(&d)) {
                mark->SetIndex(markIndex);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        };
        // The default answer types m_path and presses OK. It returns the dialog's own result
        // instead of Accepted, so a refusal by the OK handler, such as a No to replacing a file,
        // reaches the page as a dialog that was not accepted.
        onNewRecord = [this](CNewRecordDlg& dlg) {
            dlg.PathEdit()->setText(m_path);
            dlg.OkButton()->click();
            return dlg.result();
        };
        ASSERT_TRUE(Tabs().AddRecordingRoomPage(true));
        m_page = View().FindRecordingRoomPage();
        ASSERT_NE(m_page, nullptr);
    }

    FakeClock& Clock() { return m_platform.clock; }
    // The bytes the next action appends: runs it one second later and returns the new tail.
    std::string Appended(const std::function<void()>& action) {
        const std::string before = FileBytes(m_path);
        Clock().Advance(1000);
        action();
        const std::string after = FileBytes(m_path);
        EXPECT_EQ(after.substr(0, before.size()), before) << "the file must only grow";
        // substr throws when its start lies past the end, so a file that became shorter is
        // returned whole. The expectation above has already reported it.
        return after.size() >= before.size() ? after.substr(before.size()) : after;
    }
    // Builds the line expected for a message at the clock's present time. Call it after Appended,
    // which moves the clock on by a second before the action, or the stamp will be one second too
    // early.
    std::string Stamped(const std::string& message) {
        const QTime t = Clock().now.time();
        return TimeStamp({t.hour(), t.minute(), t.second()}) + message + "\r\n";
    }

    QString m_path;
    CRecordingPage* m_page = nullptr;
    // Replaceable per test, and called each time the new-record dialog opens.
    std::function<int(CNewRecordDlg&)> onNewRecord;
    // The entry chosen in the mark dialog: 0 is the blank that removes a mark, 1 is A, 2 is B and
    // 26 is Z.
    int markIndex = 1;
};

// The signature that follows the command in the recorded actions. Its name is the default creator
// of the new-record dialog, which the default callback leaves unchanged.
const std::string kSign = Gbk("{Author}(教师)");

TEST_F(RecordingPageTest, StartClearsBoardAndLeavesOnlyTheSnapshotLine) {
    CRecordingPage& page = *m_page;
    EXPECT_FALSE(page.StopButton()->isEnabled());
    EXPECT_FALSE(page.Controls().open->isEnabled());
    // Analysis stones from before the recording go with analysis mode.
    page.Interaction()->SetAnalysis(true);
    page.Interaction()->LeftClick(8, 8, false);
    ASSERT_EQ(page.Board().ActiveList().m_total, 1);

    page.RecordButton()->click();
    ASSERT_TRUE(page.IsRecording());
    EXPECT_EQ(FileBytes(m_path), "<09:30:00>[300]000000\r\n");
    EXPECT_FALSE(page.Board().Analysis());
    EXPECT_FALSE(page.Controls().analysis->isChecked());
    EXPECT_EQ(Position(page.Board()), "0/0:|");
    EXPECT_FALSE(page.RecordButton()->isEnabled());
    EXPECT_TRUE(page.StopButton()->isEnabled());
    // Clear is off because the board is empty at the start, which is why a later test sends Clear
    // through Press instead of the button.
    EXPECT_TRUE(page.Controls().clear->isEnabled() == false);
    EXPECT_TRUE(page.Controls().open->isEnabled());
    EXPECT_EQ(page.TimeLabel()->text(), "00:00:00");
}

// Runs a chain of actions on one recording and checks the file's new tail after each, including
// the actions that must add nothing.
TEST_F(RecordingPageTest, EveryActionAppendsExactlyItsLine) {
    CRecordingPage& page = *m_page;
    page.RecordButton()->click();
    const BoardControls& c = page.Controls();
    BoardInteraction& board = *page.Interaction();

    struct Step {
        const char* what;
        std::function<void()> action;
        std::string message;  // empty: nothing is written
    };
    // The steps depend on each other: "first at move 1" writes nothing because the right click
    // before it has already stepped back from move 2 to move 1. Press is used where the matching
    // button may be disabled, since click() on a disabled button does nothing. In "[212]00002CMB"
    // the parts after the room's 00 are move 002, column C, row M (15 - 3 = 12 steps after A) and
    // the letter B.
    const std::vector<Step> steps = {
        {"black at top left", [&] { board.LeftClick(1, 1, false); }, "[202]000AO" + kSign},
        {"white at H8", [&] { board.LeftClick(8, 8, false); }, "[202]001HH" + kSign},
        {"click on a stone", [&] { board.LeftClick(8, 8, false); }, ""},
        {"forward at the last move", [&] { board.Press(BoardButton::Forward); }, ""},
        {"back", [&] { c.back->click(); }, "[203]00" + kSign},
        {"forward", [&] { c.forward->click(); }, "[204]00" + kSign},
        {"right click", [&] { board.RightClick(); }, "[203]00" + kSign},
        {"first at move 1", [&] { board.Press(BoardButton::First); }, ""},
        {"last", [&] { c.last->click(); }, "[206]00" + kSign},
        {"first", [&] { c.first->click(); }, "[205]00" + kSign},
        {"jump to 2",
         [&] {
             // Setting the field writes nothing by itself; the line comes from the jump button,
             // which reads the number.
             c.jumpField->setValue(2);
             c.jump->click();
         },
         "[208]00002" + kSign},
        {"mark B on C3 from the top",
         [&] {
             markIndex = 2;
             board.LeftClick(3, 3, true);
         },
         "[212]00002CMB" + kSign},
        {"chat",
         [&] {
             // The spaces around the text are there to show that they are trimmed before the line
             // is written.
             page.ChatInput()->setPlainText(QStringLiteral("  看这里 "));
             page.SendButton()->click();
         },
         "[100]00" + kSign + "<4>" + Gbk("看这里")},
        {"clear", [&] { c.clear->click(); }, "[207]00" + kSign},
        {"clear on an empty board", [&] { board.Press(BoardButton::Clear); }, "[207]00" + kSign},
    };
    for (const Step& step : steps) {
        const std::string appended = Appended(step.action);
        // Stamped runs after Appended has returned, so both use the same clock time.
        EXPECT_EQ(appended, step.message.empty() ? "" : Stamped(step.message)) << step.what;
    }
    EXPECT_EQ(Position(page.Board()), "0/0:|");
}

// Records a mix of moves, marks, a step back and chat, then plays the file on a separate board and
// log. Both sides must end with the same position and the same chat lines.
TEST_F(RecordingPageTest, PageShowsWhatPlaybackOfTheFileShows) {
    CRecordingPage& page = *m_page;
    page.RecordButton()->click();
    BoardInteraction& board = *page.Interaction();
    board.LeftClick(8, 8, false);
    board.LeftClick(9, 7, false);
    markIndex = 0;  // a blank first: removing a mark that is not there
    board.LeftClick(4, 4, true);
    markIndex = 26;
    board.LeftClick(4, 4, true);
    // Makes the next stones white although white has just moved, so the replay must take the
    // colour from the file and not from the turn order.
    page.Board().SetMoveControl(kWhiteOnly);
    board.LeftClick(10, 10, false);
    board.Press(BoardButton::Back);
    // Ctrl+Enter breaks the line, an empty line in between is dropped, Enter sends.
    page.ChatInput()->setFocus();
    page.ChatInput()->insertPlainText(QStringLiteral("第一行"));
    QTest::keyClick(page.ChatInput(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(page.ChatInput(), Qt::Key_Return, Qt::ControlModifier);
    // This line begins like a time stamp. In the file a space goes in front of it, so that it does
    // not open the way a new record line does.
    page.ChatInput()->insertPlainText(QStringLiteral("<12:00:00>第二行"));
    QTest::keyClick(page.ChatInput(), Qt::Key_Return);
    EXPECT_TRUE(page.ChatInput()->toPlainText().isEmpty());
    // Asks the window for its focus widget, which works even when the test window is not the
    // active one.
    EXPECT_EQ(page.window()->focusWidget(), page.ChatInput());
    // Played after the step back to move 2, so it replaces the white stone at (10, 10) as move 3.
    // That is why the final position holds 1KE and not 1JF.
    page.Interaction()->LeftClick(11, 11, false);
    page.StopButton()->click();

    const std::string bytes = FileBytes(m_path);
    EXPECT_THAT(bytes, testing::HasSubstr("<4>" + Gbk("第一行") + "\r\n " +
                                          Gbk("<12:00:00>第二行") + "\r\n"));

    // The path contains non-ASCII characters, so it is converted to the file system's encoding
    // before it leaves Qt.
    const auto record = CourseRecord::ReadFile(QFile::encodeName(m_path).toStdString());
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(record->IsCourseRecord());
    PlaybackSink sink;
    BoardPanel played(sink);
    RecordPlayer player(played, sink);
    ASSERT_TRUE(player.Load(*record));
    // StepForward returning true ends the replay. The limit of 100 keeps the test from hanging if
    // that never happens.
    for (int i = 0; i < 100 && !player.StepForward(); ++i) {
    }
    EXPECT_EQ(Position(played), Position(page.Board()));
    EXPECT_EQ(Position(page.Board()), "3/3:0HH 1II 1KE |002DLZ");
    auto shown = ChatLines(page.Log());
    // The stop says where the record is; that line is the room's, not the record's.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(),
              "[" + CRecordingPage::kSavedText.arg(QDir::toNativeSeparators(m_path)).toStdString() +
                  "#007f00 n]");
    shown.pop_back();
    EXPECT_EQ(ChatLines(&sink.log), shown);
    // Two empty logs would also be equal, so a minimum number of lines is required as well.
    EXPECT_GE(shown.size(), 7u);
}

// Covers chat before, during and after a recording. Outside one, the text stays in the box so that
// the user doesn't lose it; during one, text made of blanks alone is dropped and the box is
// emptied.
TEST_F(RecordingPageTest, ChatOutsideARecordingKeepsTheTextAndWritesNothing) {
    CRecordingPage& page = *m_page;
    page.ChatInput()->setPlainText(QStringLiteral("hello"));
    page.SendButton()->click();
    EXPECT_EQ(page.ChatInput()->toPlainText(), "hello");
    EXPECT_FALSE(QFile::exists(m_path));
    EXPECT_TRUE(ChatLines(page.Log()).empty());

    page.RecordButton()->click();
    page.ChatInput()->setPlainText(QStringLiteral(" \n "));
    EXPECT_EQ(Appended([&] { page.SendButton()->click(); }), "");
    EXPECT_TRUE(page.ChatInput()->toPlainText().isEmpty());

    page.StopButton()->click();
    page.ChatInput()->setPlainText(QStringLiteral("after"));
    EXPECT_EQ(Appended([&] { page.SendChat(); }), "");
    EXPECT_EQ(page.ChatInput()->toPlainText(), "after");
    // Stopped: the board takes no actions.
    EXPECT_EQ(Appended([&] { page.Interaction()->LeftClick(5, 5, false); }), "");
    EXPECT_FALSE(page.Controls().clear->isEnabled());
}

// The clock moves on by a minute between the two recordings, so the stamp 09:31:00 proves that the
// file was written anew and is not the first one left in place.
TEST_F(RecordingPageTest, SecondRecordingToTheSamePathAsksBeforeReplacingTheFirst) {
    CRecordingPage& page = *m_page;
    page.RecordButton()->click();
    EXPECT_TRUE(m_platform.prompter.Messages().empty()) << "no file there yet: nothing to ask";
    page.Interaction()->LeftClick(8, 8, false);
    page.StopButton()->click();
    const std::string first = FileBytes(m_path);
    Clock().Advance(60 * 1000);

    // No: the dialog stays open (here: does not accept) and the first recording is kept.
    m_platform.prompter.QueueAnswer(PromptAnswer::No);
    page.RecordButton()->click();
    EXPECT_FALSE(page.IsRecording());
    EXPECT_EQ(FileBytes(m_path), first);
    // The refusal comes before anything is cleared: the board still shows the first recording's
    // stone.
    EXPECT_EQ(Position(page.Board()), "1/1:0HH |");
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    EXPECT_EQ(m_platform.prompter.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(m_platform.prompter.Messages()[0].text.contains(m_path));

    // Answers must be queued before the click, because the question is asked and answered inside
    // it.
    m_platform.prompter.QueueAnswer(PromptAnswer::Yes);
    page.RecordButton()->click();
    EXPECT_TRUE(page.IsRecording());
    EXPECT_EQ(FileBytes(m_path), "<09:31:00>[300]000000\r\n");
    EXPECT_EQ(Position(page.Board()), "0/0:|");
}

TEST_F(RecordingPageTest, BrowsedNameIsNotAskedAboutTwice) {
    QFile old(m_path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // Picks the existing file through Browse instead of typing it. Since no answer is queued and
    // no message may appear, a second question about the same name would fail the test.
    onNewRecord = [this](CNewRecordDlg& dlg) {
        m_platform.prompter.QueueFileName(m_path);  // the save dialog asked already
        dlg.BrowseButton()->click();
        dlg.OkButton()->click();
        return dlg.result();
    };
    m_page->RecordButton()->click();
    EXPECT_TRUE(m_page->IsRecording());
    EXPECT_TRUE(m_platform.prompter.Messages().empty());
}

// The analysis copy and the shared game both hold stones here. Clearing only the copy would leave
// two shared moves on the page that the new file knows nothing about.
TEST_F(RecordingPageTest, StartInAnalysisClearsTheSharedBoardTheFileStartsFrom) {
    CRecordingPage& page = *m_page;
    page.RecordButton()->click();
    page.Interaction()->LeftClick(8, 8, false);
    page.Interaction()->LeftClick(9, 9, false);
    page.StopButton()->click();
    page.Controls().analysis->click();
    page.Interaction()->LeftClick(1, 1, false);
    // The second start uses the same path as the first, so the question about replacing it must be
    // answered.
    m_platform.prompter.QueueAnswer(PromptAnswer::Yes);
    page.RecordButton()->click();
    ASSERT_TRUE(page.IsRecording());
    EXPECT_FALSE(page.Board().Analysis());
    // What the page shows is what the file holds: an empty board.
    EXPECT_EQ(Position(page.Board()), "0/0:|");
    EXPECT_EQ(FileBytes(m_path), "<09:30:00>[300]000000\r\n");
}

TEST_F(RecordingPageTest, TimeFieldShowsTheRecordingsLength) {
    CRecordingPage& page = *m_page;
    EXPECT_EQ(CRecordingPage::kElapsedPeriod, 1000);
    page.RecordButton()->click();
    EXPECT_EQ(page.TimeLabel()->text(), "00:00:00");
    // An hour, two minutes and five seconds is 3725 seconds, given in milliseconds. Moving the
    // fake clock doesn't refresh the label, so ShowElapsed is called by hand.
    Clock().Advance((3600 + 2 * 60 + 5) * 1000);
    page.ShowElapsed();
    EXPECT_EQ(page.TimeLabel()->text(), "01:02:05");
    Clock().Advance(10 * 1000);
    // Stopping refreshes the label itself: ten more seconds turn 01:02:05 into 01:02:15 with no
    // call to ShowElapsed.
    page.StopButton()->click();
    EXPECT_EQ(page.TimeLabel()->text(), "01:02:15");
    Clock().Advance(10 * 1000);
    m_platform.prompter.QueueAnswer(PromptAnswer::Yes);
    page.RecordButton()->click();
    EXPECT_EQ(page.TimeLabel()->text(), "00:00:00");
}

TEST_F(RecordingPageTest, UnwritablePathReportsAndStaysIdle) {
    CRecordingPage& page = *m_page;
    // A folder with the file's name makes opening for writing fail. The single message must be the
    // error, so no question about replacing comes first.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("folder.lcr"));
    m_path = m_folder.filePath("folder.lcr");
    page.RecordButton()->click();
    EXPECT_FALSE(page.IsRecording());
    EXPECT_TRUE(page.RecordButton()->isEnabled());
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    EXPECT_EQ(m_platform.prompter.Messages()[0].icon, PromptIcon::Error);
    EXPECT_TRUE(ChatLines(page.Log()).empty());
}

// The user agrees to replace the file but it can't be opened for writing. The old record must
// survive byte for byte, and the error follows the question as the second message.
TEST_F(RecordingPageTest, ReadOnlyFileKeepsItsContents) {
    CRecordingPage& page = *m_page;
    m_path = m_folder.filePath("old.lcr");
    QFile old(m_path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("<01:02:03>[300]000000\r\n<01:02:04>[100]00{x}(y)<4>z\r\n");
    old.close();
    const std::string before = FileBytes(m_path);
    ASSERT_TRUE(QFile::setPermissions(m_path, QFile::ReadOwner));
    // An account with full rights can write in spite of the permission bits, so the failure this
    // test needs would not happen.
    if (QFileInfo(m_path).isWritable()) GTEST_SKIP() << "running with rights over read-only files";
    m_platform.prompter.QueueAnswer(PromptAnswer::Yes);  // replace it
    page.RecordButton()->click();
    EXPECT_FALSE(page.IsRecording());
    EXPECT_EQ(FileBytes(m_path), before);
    ASSERT_EQ(m_platform.prompter.Messages().size(), 2u);
    EXPECT_EQ(m_platform.prompter.Messages()[1].icon, PromptIcon::Error);
}

// Analysis works on a private copy, so while it is on during a recording the buttons that would
// change the shared game are disabled. Stopping leaves analysis, and the board shows the two
// recorded moves without the stone added on the copy.
TEST_F(RecordingPageTest, AnalysisDuringARecordingDisablesNavigationUntilStopped) {
    CRecordingPage& page = *m_page;
    page.RecordButton()->click();
    page.Interaction()->LeftClick(8, 8, false);
    page.Interaction()->LeftClick(9, 9, false);
    const BoardControls& c = page.Controls();
    EXPECT_TRUE(c.back->isEnabled());
    c.analysis->click();
    ASSERT_TRUE(page.Board().Analysis());
    for (QPushButton* b :
         {c.first, c.back, c.forward, c.last, c.jump, c.open, c.clear, c.moveControl}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    EXPECT_TRUE(c.save->isEnabled());
    // Analysis moves are local and write nothing.
    EXPECT_EQ(Appended([&] { page.Interaction()->LeftClick(1, 1, false); }), "");
    page.StopButton()->click();
    EXPECT_FALSE(page.Board().Analysis());
    EXPECT_FALSE(c.analysis->isChecked());
    EXPECT_FALSE(c.back->isEnabled());
    EXPECT_EQ(Position(page.Board()), "2/2:0HH 1IG |");
}

// Exercises the dialog without a page. Each refused OK leaves it usable, so the next field can be
// corrected and OK pressed again on the same object.
TEST_F(RecordingPageTest, NewRecordDialogBrowsesAndRefusesEmptyFields) {
    CNewRecordDlg dialog(m_app.appFolder, &m_platform.prompter);
    EXPECT_EQ(dialog.windowTitle(), "NewRecord");
    EXPECT_EQ(dialog.Creator(), "Author");
    EXPECT_EQ(dialog.Path(), m_app.appFolder + "Record.lcr");

    // The first name lacks the extension and must gain ".lcr"; the second already has it and must
    // not get it twice. With both used up, the third Browse counts as cancelled.
    m_platform.prompter.QueueFileName(m_folder.filePath("lesson"));
    m_platform.prompter.QueueFileName(m_folder.filePath("b.lcr"));
    dialog.BrowseButton()->click();
    EXPECT_EQ(dialog.Path(), m_folder.filePath("lesson.lcr"));
    dialog.BrowseButton()->click();
    EXPECT_EQ(dialog.Path(), m_folder.filePath("b.lcr"));
    dialog.BrowseButton()->click();  // cancelled: the field stays
    EXPECT_EQ(dialog.Path(), m_folder.filePath("b.lcr"));
    const auto& records = m_platform.prompter.Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].dir, m_app.appFolder + "Record.lcr");
    EXPECT_EQ(records[0].filter, QStringLiteral("Vorel课程记录文件 (*.lcr)"));

    dialog.CreatorEdit()->clear();
    dialog.OkButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.CreatorEdit()->setText("Lee");
    dialog.PathEdit()->clear();
    dialog.OkButton()->click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.PathEdit()->setText("x.lcr");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(RecordingPageTest, OpenedSgfIsRecordedAsOneLoadLine) {
    CRecordingPage& page = *m_page;
    const QString sgf = m_folder.filePath("game.sgf");
    QFile file(sgf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("(;FF[4]GM[4];B[hh];W[ii])");
    file.close();
    page.RecordButton()->click();
    page.Interaction()->LeftClick(1, 1, false);
    m_platform.prompter.QueueFileName(sgf);
    const std::string load = Appended([&] { page.Controls().open->click(); });
    // The game is written as one line: after the signature come the count 002 and the moves 0HH
    // and 1IG. SGF counts rows from the top, so the row i of "ii" becomes G, the seventh from the
    // bottom.
    EXPECT_EQ(load, Stamped("[201]00" + kSign + "0020HH1IG"));
    EXPECT_EQ(Position(page.Board()), "2/2:0HH 1IG |");
    EXPECT_EQ(m_platform.prompter.Records().back().filter, QStringLiteral("SGF文件 (*.sgf)"));
    EXPECT_EQ(m_platform.prompter.Records().back().dir, m_app.appFolder + "*.sgf");
    // Cancelled: nothing.
    EXPECT_EQ(Appended([&] { page.Interaction()->OpenSgf(); }), "");
    // Analysis on: the game goes onto the analysis copy and nothing is written.
    page.StopButton()->click();
    page.Controls().analysis->click();
    m_platform.prompter.QueueFileName(sgf);
    page.Interaction()->LeftClick(5, 5, false);
    EXPECT_EQ(Appended([&] { page.Controls().open->click(); }), "");
    // The copy started from the two loaded moves and gained a stone at (5, 5), so a total of 2
    // instead of 3 shows that the file replaced it.
    EXPECT_EQ(page.Board().ActiveList().m_total, 2);
}

// A game for another board size must leave the recording untouched: no line is added, the earlier
// stone stays, and the one message names the size that was refused.
TEST_F(RecordingPageTest, RefusedSgfSaysWhyAndRecordsNothing) {
    CRecordingPage& page = *m_page;
    const QString sgf = m_folder.filePath("go.sgf");
    QFile file(sgf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("(;GM[1]SZ[19];B[pd];W[dp])");
    file.close();
    page.RecordButton()->click();
    page.Interaction()->LeftClick(8, 8, false);
    m_platform.prompter.QueueFileName(sgf);
    EXPECT_EQ(Appended([&] { page.Controls().open->click(); }), "");
    EXPECT_EQ(Position(page.Board()), "1/1:0HH |");
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    EXPECT_THAT(m_platform.prompter.Messages()[0].text.toStdString(),
                ::testing::HasSubstr("19 x 19"));
}

TEST_F(RecordingPageTest, CancelledDialogStartsNothing) {
    // Rejects without pressing any button in the dialog, as a user who closes it would. No file
    // may be created by then.
    onNewRecord = [](CNewRecordDlg&) { return int(QDialog::Rejected); };
    m_page->RecordButton()->click();
    EXPECT_FALSE(m_page->IsRecording());
    EXPECT_FALSE(QFile::exists(m_path));
}

// VOREL_ROOM_SHOTS names a folder for a person to look at the page in.
TEST_F(RecordingPageTest, Screenshot) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    m_frame->resize(1024, 720);
    CRecordingPage& page = *m_page;
    page.RecordButton()->click();
    page.Interaction()->LeftClick(8, 8, false);
    page.Interaction()->LeftClick(9, 9, false);
    // Sets mark A, the fixture's default index, so the picture shows a mark beside the stones.
    page.Interaction()->LeftClick(7, 9, true);
    page.ChatInput()->setPlainText(QStringLiteral("看这里，\n这是第二行。"));
    page.SendChat();
    // Left unsent on purpose, so that the input box is not empty in the picture.
    page.ChatInput()->setPlainText(QStringLiteral("下一句"));
    // The window must be exposed and its pending events handled before grabbing, so that the
    // picture shows the finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    QCoreApplication::processEvents();
    const QString shot = dir + QStringLiteral("/recording_room.png");
    EXPECT_TRUE(m_frame->grab().save(shot)) << shot.toStdString();
}

// Checks positions for a 1000 x 700 client area, measured from the board's left edge; R is the
// client's right edge in those coordinates. The column runs from R - 295 to R + 20, so its 315
// pixels end 20 short of the value passed as the board's right plus 40, and the separator and log
// span it fully.
TEST(RecordingLayoutTest, ColumnAndBottomRowFollowTheClientSize) {
    const RecordingLayout l = ComputeRecordingLayout(1000, 700);
    const int R = 1000 - l.board.boardLeft;
    EXPECT_EQ(l.board.right, R);
    EXPECT_EQ(l.record, (PixelRect{R - 295, 90, 100, 30}));
    EXPECT_EQ(l.stop, (PixelRect{R - 188, 90, 100, 30}));
    EXPECT_EQ(l.time, (PixelRect{R - 80, 90, 100, 30}));
    EXPECT_EQ(l.board.separator, (PixelRect{R - 295, 81, 315, 2}));
    EXPECT_EQ(l.log, (PixelRect{R - 295, 130, 315, 495}));
    // The input ends at R - 35, five pixels before the buttons. Input and leave button both end at
    // 690 (630 + 60 and 663 + 27), ten above the client's bottom.
    EXPECT_EQ(l.chatInput, (PixelRect{R - 295, 630, 260, 60}));
    EXPECT_EQ(l.send, (PixelRect{R - 30, 630, 50, 27}));
    EXPECT_EQ(l.leave, (PixelRect{R - 30, 663, 50, 27}));
    // b = (min(635, 645) - 65) / 12 = 47 > 40: shifted by 5 * 47 - 200 and capped at 40.
    const int x0 = l.board.boardLeft + 35;
    EXPECT_EQ(l.board.first, (PixelRect{x0, 670, 40, 25}));
    EXPECT_EQ(l.board.jumpField, (PixelRect{x0 + 225, 670, 55, 25}));
    EXPECT_EQ(l.board.clear, (PixelRect{x0 + 445, 670, 75, 25}));
}

}  // namespace
