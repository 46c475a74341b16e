// The board's study tools on a shown test page: navigation keys send what the enabled buttons
// send, the VCF search runs in the background and can be stopped, its line is drawn and played
// into the analysis copy, rotation leaves the shared game alone, and pictures are saved through
// the prompter.
#include <gmock/gmock.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "BoardTestPage.h"
#include "core/board/BoardGeometry.h"
#include "core/board/VcfMarks.h"
#include "platform/io/GbkCodec.h"
#include "tests/support/FakePrompter.h"
#include "ui/board/BoardTools.h"

namespace {

class BoardToolsTest : public ::testing::Test {
protected:
    // Must run before Key, which needs a focused widget. A failed ASSERT in here leaves only this
    // helper, not the calling test. Focus goes to the sound box so that no list or text field
    // takes the keys first.
    void Show(BoardTestPage& page) {
        page.show();
        page.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
        page.controls.sound->setFocus();
    }
    // Sends the key to whatever has the focus at the moment of the call, so a test redirects its
    // keys by moving the focus.
    static void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }
    static BoardTools& Tools(BoardTestPage& page) { return *page.interaction->Tools(); }
    // Chat pieces hold GBK bytes. They are decoded here, so that tests can compare them with the
    // UTF-8 literals of this source.
    static QString Chat(const BoardTestPage& page) {
        QString text;
        for (const ChatPiece& piece : page.chat) text += GbkCodec::Decode(piece.text) + "\n";
        return text;
    }
    // Searches depth first in menu order and returns the first action whose text starts with the
    // prefix, or null. A submenu's own entry is tested before its contents, so a submenu can be
    // found by its title.
    static QAction* Item(QMenu& menu, const QString& prefix) {
        for (QAction* a : menu.actions()) {
            if (a->text().startsWith(prefix)) return a;
            if (a->menu())
                if (QAction* inner = Item(*a->menu(), prefix)) return inner;
        }
        return nullptr;
    }
    // An analysis copy where black, to move, makes a straight four at once.
    static void OpenThree(BoardTestPage& page) {
        // Analysis comes first because Play adds to the active list; the other way round the
        // stones would land on the shared game. Black gets F8, G8 and H8 with both ends free,
        // white three scattered stones, and after six moves it is black's turn.
        page.interaction->SetAnalysis(true);
        page.Play("0FH1GG0GH1FE0HH1AA");
    }
};

// Four keys, four buttons: the same requests, and none while the buttons are disabled.
TEST_F(BoardToolsTest, NavigationKeysSendWhatTheButtonsSend) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.actor = {true, true, UserLevel::FromDigit(1), false};
    page.Play("0HH1II0JJ1KK0LL");
    // From move 3 of 5 there are moves on both sides, so all four buttons have somewhere to go.
    page.panel.JumpTo(3);
    Show(page);
    const std::pair<int, QPushButton*> keys[] = {{Qt::Key_Left, page.controls.back},
                                                 {Qt::Key_Right, page.controls.forward},
                                                 {Qt::Key_Home, page.controls.first},
                                                 {Qt::Key_End, page.controls.last}};
    for (const auto& [key, button] : keys) {
        page.sent.clear();
        Key(key);
        const std::vector<std::string> byKey = page.sent;
        page.sent.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        // Requiring exactly one text keeps the comparison below from passing on two empty lists.
        ASSERT_EQ(byKey.size(), 1u) << key;
        EXPECT_EQ(byKey, page.sent) << key;
    }

    page.actor.mayUseBoard = false;
    // The interaction reads the actor through a callback, so a changed permission reaches the
    // buttons only when their states are applied again.
    page.interaction->ApplyButtonStates();
    page.sent.clear();
    for (const auto& [key, button] : keys) Key(key);
    EXPECT_TRUE(page.sent.empty());

    // A list and a text field keep their keys.
    auto* list = new QListWidget(&page);
    list->addItems({"a", "b", "c"});
    list->setGeometry(900, 500, 95, 80);
    list->show();
    list->setCurrentRow(1);
    list->setFocus();
    Key(Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_TRUE(page.sent.empty());
    // With the permission back, the navigation keys would send again, so silence now shows that
    // the text field kept them.
    page.actor.mayUseBoard = true;
    page.interaction->ApplyButtonStates();
    page.controls.jumpField->setFocus();
    Key(Qt::Key_Left);
    Key(Qt::Key_End);
    EXPECT_TRUE(page.sent.empty());
}

TEST_F(BoardToolsTest, InAnalysisTheKeysStepTheCopy) {
    BoardTestPage page(BoardPageKind::StudyRoom);
    page.Play("0HH1II0JJ");  // the record's game
    Show(page);
    Key(Qt::Key_Left);
    EXPECT_EQ(page.panel.MainList().m_current, 3) << "the study room's buttons are off";
    page.interaction->SetAnalysis(true);
    Key(Qt::Key_Left);
    // Left steps from 3 to 2, then Home goes to move 1, not to the empty board.
    Key(Qt::Key_Home);
    EXPECT_EQ(page.panel.AnalysisList().m_current, 1);
    Key(Qt::Key_End);
    EXPECT_EQ(page.panel.AnalysisList().m_current, 3);
    EXPECT_EQ(page.panel.MainList().m_current, 3);
}

TEST_F(BoardToolsTest, FoundLineIsMarkedAndPlayedMoveByMove) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.actor = {true, true, UserLevel::FromDigit(1), false};
    OpenThree(page);
    Show(page);
    // The spy has to exist before the key is pressed, or a quick search could finish unseen. For
    // the same reason the count is checked before wait(), which reports only a signal that arrives
    // after it is called.
    QSignalSpy finished(&Tools(page), &BoardTools::VcfFinished);
    Key(Qt::Key_F8);
    EXPECT_TRUE(Tools(page).Searching() || finished.count() == 1);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    EXPECT_FALSE(Tools(page).Searching());
    EXPECT_THAT(Chat(page).toStdString(), testing::HasSubstr("黑棋 1 步冲四胜"));
    const std::vector<BoardMove> line = Tools(page).Line().Line();
    ASSERT_EQ(line.size(), 2u);

    // Its numbers are drawn on the canvas, in the line's colour.
    const QImage shot = page.canvas->grab().toImage();
    // The panel's rectangle has a width and height, while the loops below run over QRect's
    // inclusive edges.
    const QRect cell = [&] {
        const PixelRect r = page.panel.CellRect(line[0].x, line[0].y);
        return QRect(r.left, r.top, r.width, r.height);
    }();
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 5);

    for (std::size_t i = 0; i < line.size(); ++i) {
        Key(Qt::Key_F9);
        // The copy already holds six moves, so move i of the line lands at index 6 + i, and two
        // presses take the current move from 6 to 8.
        EXPECT_EQ(page.panel.AnalysisList().m_moves[6 + i], line[i]) << i;
    }
    EXPECT_EQ(page.panel.AnalysisList().m_current, 8);
    Key(Qt::Key_F9);  // played out: nothing more
    EXPECT_EQ(page.panel.AnalysisList().m_current, 8);
    EXPECT_THAT(Chat(page).toStdString(), testing::HasSubstr("黑棋连五胜"));
    // Analysis began on an empty game, so a total of 0 shows that neither the setup nor the line
    // reached the shared list.
    EXPECT_EQ(page.panel.MainList().m_total, 0) << "the shared game is untouched";
    EXPECT_TRUE(page.sent.empty());
}

TEST_F(BoardToolsTest, NoneSaysWithinWhichBoundAndOnlyInAnalysis) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.Play("0HH1II");
    Show(page);
    QSignalSpy finished(&Tools(page), &BoardTools::VcfFinished);
    Key(Qt::Key_F8);
    EXPECT_FALSE(Tools(page).Searching()) << "the shared game is not searched";
    page.interaction->SetAnalysis(true);
    Key(Qt::Key_F8);
    // Exactly one finish is accepted, which also rules out that the earlier F8, pressed outside
    // analysis, ran a search.
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    EXPECT_THAT(Chat(page).toStdString(), testing::HasSubstr("黑棋在 20 步冲四以内没有连续冲四胜"));
    EXPECT_TRUE(Tools(page).Line().Empty());
}

// Move codes of the stones of 15 rows of 15 cells, top row first.
std::string CodesOf(const char* rows) {
    std::string codes;
    // Row-major scan of exactly 225 characters: index 12 is column 13 of the top row. X becomes
    // black (0), O white (1), and other characters are skipped. The codes come in scan order, not
    // in playing order, so colours need not alternate and the caller has to set whose turn it is.
    for (int i = 0; i < 225; ++i) {
        const char c = rows[i];
        if (c == 'X' || c == 'O') codes += MoveCodeOf({i % 15 + 1, i / 15 + 1, c == 'X' ? 0 : 1});
    }
    return codes;
}

// A dense position whose search takes a good part of a second.
const char* const kSlowPosition =
    ".........X.XO.."
    "........X..XX.."
    "........OO..OO."
    ".......X.XOXOOX"
    ".........O..OXO"
    ".......O.XX..XO"
    ".......XO.XO.X."
    "O..XXOO....OO.X"
    "XOXO.OXXX.XXXO."
    "X.OXOXXO.OOXOXO"
    "OXXX...OOXO.O.."
    "OOXOOOXXO...XX."
    "XOOOX.OX......."
    "...XOX...X...O."
    "..XOXO.........";

TEST_F(BoardToolsTest, StopEndsTheSearchAndTheWindowKeepsAnswering) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.interaction->SetAnalysis(true);
    page.Play(CodesOf(kSlowPosition));
    // The stones were added in scan order, so the last one says nothing about the turn; black is
    // named explicitly.
    page.panel.SetMoveControl(kAlternateBlack);
    Show(page);
    QSignalSpy finished(&Tools(page), &BoardTools::VcfFinished);
    Tools(page).StartVcf();
    ASSERT_TRUE(Tools(page).Searching());
    // The event loop runs while the search does: a queued call is answered before the end.
    bool answered = false;
    // A queued call runs only when the event loop gets control, which QTRY_VERIFY gives it while
    // polling. A search that blocked this thread would hold the answer back.
    QMetaObject::invokeMethod(
        &page, [&] { answered = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(answered);
    // The same key that starts a search stops a running one. A stopped search still reports that
    // it finished, but leaves no line behind.
    Key(Qt::Key_F8);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    EXPECT_THAT(Chat(page).toStdString(), testing::HasSubstr("VCF：搜索已停止"));
    EXPECT_TRUE(Tools(page).Line().Empty());
}

TEST_F(BoardToolsTest, RotationTurnsTheCopyItsForbiddenPointsAndItsLine) {
    BoardTestPage page(BoardPageKind::Classroom);
    // Black has F12 and G12 in the row and H10 and H11 in the column, so a stone on H12 would make
    // both threes at once.
    page.Play("0FL1AA0GL1BA0HJ1CA0HK");  // H12 a three-three on the shared game
    page.interaction->SetAnalysis(true);
    // These seven moves start with white and bring the copy to 14, so black is to move with K3, L3
    // and M3 in a row. The shared game stays at 7.
    page.Play("1AO0KC1CO0LC1EO0MC1GO");  // and an open three for black, to move, on the copy
    ASSERT_EQ(page.panel.MoveControlState(), kAlternateBlack);
    Show(page);
    QSignalSpy finished(&Tools(page), &BoardTools::VcfFinished);
    Key(Qt::Key_F8);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    // Both lists are copied by value before the turn, to serve as the reference afterwards.
    const MoveList before = page.panel.AnalysisList();
    const MoveList shared = page.panel.MainList();
    const std::vector<BoardMove> line = Tools(page).Line().Line();
    // Zero moves played means that the line fits the position as it stands. The same check after
    // the turn shows that line and stones were turned together.
    ASSERT_EQ(Tools(page).Line().Played(page.panel.AnalysisList()), 0) << Chat(page).toStdString();

    // The page is the menu's parent, yet the pointer owns it. That works because the menu is
    // declared after the page and is deleted first, which removes it from the page's children.
    std::unique_ptr<QMenu> menu(Tools(page).CreateMenu(&page));
    QAction* turn = Item(*menu, QStringLiteral("顺时针旋转"));
    ASSERT_NE(turn, nullptr);
    ASSERT_TRUE(turn->isEnabled());
    turn->trigger();

    const BoardSymmetry s = BoardSymmetry::QuarterTurnClockwise();
    for (int i = 0; i < before.m_total; ++i)
        EXPECT_EQ(page.panel.AnalysisList().m_moves[i], s.Apply(before.m_moves[i])) << i;
    EXPECT_EQ(Tools(page).Line().Played(page.panel.AnalysisList()), 0);
    EXPECT_EQ(Tools(page).Line().Line()[0], s.Apply(line[0]));
    // The forbidden point turned with the stones; the shared game keeps its own.
    const BoardMove h12 = s.Apply({8, 4, 0});
    // Moves count from 1 but the judge counts from 0. A clockwise quarter turn takes (8, 4) to
    // (12, 8), so the judge is asked about (11, 7); the unturned point is asked for as (7, 3) at
    // the end.
    EXPECT_TRUE(page.panel.Judge().IsListedForbidden(h12.x - 1, h12.y - 1));
    EXPECT_EQ(page.panel.MainList().m_moves, shared.m_moves);

    page.interaction->SetAnalysis(false);
    // A fresh menu is built after leaving analysis, so that its entries reflect the new state.
    std::unique_ptr<QMenu> off(Tools(page).CreateMenu(&page));
    EXPECT_FALSE(Item(*off, QStringLiteral("顺时针旋转"))->isEnabled());
    EXPECT_FALSE(Item(*off, QStringLiteral("VCF"))->isEnabled());
    EXPECT_TRUE(Item(*off, QStringLiteral("600"))->isEnabled()) << "pictures of the shared game";
    EXPECT_TRUE(page.panel.Judge().IsListedForbidden(7, 3)) << "the shared game's own H12";
}

TEST_F(BoardToolsTest, PicturesAreSavedUnderTheChosenName) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.Play("0HH1II");
    FakePrompter prompter;
    page.interaction->SetPrompter(&prompter);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The three names are used up in this order, one for each trigger below: an SVG, a name
    // without extension that has to become a PNG, and a path in a directory that does not exist.
    prompter.QueueFileName(dir.filePath("board.svg"));
    prompter.QueueFileName(dir.filePath("board"));
    prompter.QueueFileName(dir.filePath("missing/board.png"));

    std::unique_ptr<QMenu> menu(Tools(page).CreateMenu(&page));
    // The inner search finds the saving submenu and the outer one looks only inside it, so an
    // entry starting with 600 elsewhere in the menu cannot be picked by mistake.
    QAction* save600 = Item(*Item(*menu, QStringLiteral("保存棋盘图片"))->menu(), "600");
    save600->trigger();
    QFile svg(dir.filePath("board.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
    save600->trigger();
    EXPECT_EQ(QImage(dir.filePath("board.png")).size(), QSize(600, 600)) << "named as PNG";
    save600->trigger();
    const auto messages = prompter.Messages();
    // One message after three saves shows that only the failed one spoke up.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("missing/board.png")));
}

TEST_F(BoardToolsTest, ContextMenuOnlyOutsideTheSquare) {
    BoardTestPage page(BoardPageKind::Classroom);
    Show(page);
    QSignalSpy asked(page.canvas, &CBoardWidget::ContextMenuRequested);
    const BoardGeometry g = BoardGeometry::Of(page.panel);
    const QPoint inside(g.left + 5 * g.cell, g.top + 5 * g.cell);
    // The square is 15 cells wide, so this point lies 40 pixels to the right of it.
    const QPoint outside(g.left + 15 * g.cell + 40, g.top + 20);
    for (const QPoint& at : {inside, outside}) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, page.canvas->mapToGlobal(at));
        // sendEvent delivers at once, so the count can be checked without waiting. Exactly one
        // request must have come, and its position must be that of the outside point.
        QApplication::sendEvent(page.canvas, &event);
    }
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toPoint(), page.canvas->mapToGlobal(outside));
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    // An open popup takes the application's input, so it is closed before the test ends.
    QApplication::activePopupWidget()->close();
}

}  // namespace

namespace {

// A found line on a long-ish analysis copy with its context menu open, for a look.
TEST_F(BoardToolsTest, Screenshot) {
    const QString dir = qEnvironmentVariable("VOREL_BOARD_SHOTS");
    // Without the variable the test is skipped, so ordinary runs write no files. The pictures are
    // meant to be looked at; their contents are not checked.
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_BOARD_SHOTS to write screenshots";
    QDir().mkpath(dir);
    BoardTestPage page(BoardPageKind::Classroom);
    page.panel.SetShowNumbers(true);
    page.panel.SetShowForbidden(true);
    page.interaction->ShowDisplaySwitches();
    page.interaction->SetAnalysis(true);
    const char* const rows =
        "O.XX.O.O......."
        "XXOX..O........"
        ".XOOO.........."
        ".O............."
        "X.OX..........."
        "X.............."
        "..X..O..O......"
        "..XXOOXX.X....."
        "..OX.XX.O......"
        "...O.O........."
        ".OXOX.O.O..X..."
        "..X.O.X.X......"
        "...OXX..X......"
        "......O........"
        "...O...........";
    page.Play(CodesOf(rows));
    // The last stone in scan order is white as well, so the turn has to be set by hand for white
    // to move.
    page.panel.SetMoveControl(kAlternateWhite);  // white has a line of nine fours
    Show(page);
    QSignalSpy finished(&Tools(page), &BoardTools::VcfFinished);
    Key(Qt::Key_F8);
    ASSERT_TRUE(finished.count() == 1 || finished.wait(5000));
    page.grab().save(dir + "/board_vcf_line.png");
    for (int i = 0; i < 6; ++i) Key(Qt::Key_F9);
    page.grab().save(dir + "/board_vcf_six_played.png");
    std::unique_ptr<QMenu> menu(Tools(page).CreateMenu(&page));
    menu->grab().save(dir + "/board_tools_menu.png");
}

}  // namespace
