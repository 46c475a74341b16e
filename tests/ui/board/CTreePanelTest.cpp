// The tree panel on a real page: the compact rows, clicks and keys that walk the tree, the comment
// editor with its undo, the edits' buttons, and SGF files opened onto the tree or the shared board.
#include <gmock/gmock.h>

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "BoardTestPage.h"
#include "core/board/SgfTree.h"
#include "platform/io/GbkCodec.h"
#include "tests/support/FakePrompter.h"
#include "ui/board/CGameTreeView.h"
#include "ui/board/CTreePanel.h"
#include "ui/board/GameTreeModel.h"

namespace {

// The rows as the view shows them: one a line, two blanks a level.
std::string Rows(const QAbstractItemModel& model, const QModelIndex& parent = {}, int level = 0) {
    std::string out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex at = model.index(row, 0, parent);
        out += std::string(static_cast<std::size_t>(2 * level), ' ') +
               at.data().toString().toStdString() + "\n";
        // Recursing straight after the row itself puts its children before its next sibling. L4
        // sits two levels down, under K5 under G7, so its line gets four blanks.
        out += Rows(model, at, level + 1);
    }
    return out;
}

// A lesson of another program's: the main line H8 I9 G7 J6, two other third moves, one of which
// goes on, and a comment on the start.
constexpr std::string_view kLesson =
    "(;C[Start here]\n;B[hh];W[ig](;B[gi];W[jj])(;B[kk]C[Too far];W[ll])(;B[aa]))";

class TreePanelTest : public ::testing::Test {
protected:
    // The panel gets the page as its parent, so nothing here deletes it. It must be attached
    // before the tests switch analysis on or load a tree.
    TreePanelTest() : panel(new CTreePanel(page.panel, &page)) {
        page.interaction->AttachTreePanel(panel);
        panel->setGeometry(600, 300, 300, 380);
        page.show();
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
    }
    // Analysis goes on first, since the tree belongs to the analysis copy and not to the shared
    // board. Afterwards the current node is the end of the main line, J6, which is where each test
    // starts.
    void LoadLesson() {
        page.interaction->SetAnalysis(true);
        page.panel.LoadTree(ReadSgfTree(kLesson).tree);
    }
    const GameTree& Tree() const { return page.panel.AnalysisTree(); }
    CGameTreeView* View() const { return panel->View(); }
    std::string Shown() const {
        return GameTreeModel::Caption(Tree(), Tree().Current()).toStdString();
    }

    // Declared before `panel`, whose initializer already uses it; members are built in the order
    // of declaration.
    BoardTestPage page{BoardPageKind::Classroom};
    CTreePanel* panel;
};

TEST_F(TreePanelTest, TheMainLineIsFlatAndVariationsHangUnderTheMoveTheyReplace) {
    LoadLesson();
    // SGF counts rows from the top and the captions from the bottom: "gi" is column G, ninth row
    // down, 16 - 9 = 7, so G7. K5 and A15 are siblings of G7 in the file, yet the model makes them
    // child rows of G7, and J6 carries on at the top level.
    EXPECT_EQ(Rows(*View()->model()),
              "开始  — Start here\n"
              "1 黑 H8\n"
              "2 白 I9\n"
              "3 黑 G7\n"
              "  3 黑 K5  — Too far\n"
              "    4 白 L4\n"
              "  3 黑 A15\n"
              "4 白 J6\n");
    EXPECT_EQ(Shown(), "4 白 J6");
    EXPECT_EQ(View()->currentIndex(), View()->TreeModel()->IndexOf(Tree().Current()));
}

TEST_F(TreePanelTest, ClicksAndTheViewsOwnKeysWalkTheTree) {
    LoadLesson();
    // Top-level row 3 is G7, after the start, H8 and I9; its first child row is K5.
    const QModelIndex k5 = View()->model()->index(0, 0, View()->model()->index(3, 0));
    QCoreApplication::processEvents();  // the view lays out its rows
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(k5).center());
    EXPECT_EQ(Shown(), "3 黑 K5  — Too far");
    EXPECT_EQ(page.panel.AnalysisList().m_current, 3);
    EXPECT_EQ(panel->CommentEdit()->toPlainText(), "Too far");

    View()->setFocus();
    // Each step begins where the last one ended, so the order matters. The second Down stays on
    // A15 because no further variation follows, and Up from K5, the first variation, reaches the
    // main move G7.
    struct Step {
        Qt::Key key;
        const char* shown;
    };
    // The page's own Left and Right (back and forward) never see these keys.
    for (const Step& s : {Step{Qt::Key_Down, "3 黑 A15"}, Step{Qt::Key_Down, "3 黑 A15"},
                          Step{Qt::Key_Up, "3 黑 K5  — Too far"}, Step{Qt::Key_Up, "3 黑 G7"},
                          Step{Qt::Key_Right, "4 白 J6"}, Step{Qt::Key_Home, "开始  — Start here"},
                          Step{Qt::Key_Right, "1 黑 H8"}, Step{Qt::Key_Left, "开始  — Start here"},
                          Step{Qt::Key_End, "4 白 J6"}}) {
        QTest::keyClick(View(), s.key);
        EXPECT_EQ(Shown(), s.shown) << QTest::toString(s.key);
    }
    EXPECT_EQ(page.panel.AnalysisList().m_current, 4);
}

TEST_F(TreePanelTest, TheCommentIsEditedInPlaceAndUndoneAsOneEdit) {
    LoadLesson();
    // The box belongs to the current node, J6, which has no comment yet. Four key presses must
    // make one undo step, so a single click below empties it again.
    QTest::keyClicks(panel->CommentEdit(), "Good");
    EXPECT_EQ(Tree().Node(Tree().Current()).comment, "Good");
    EXPECT_EQ(View()->currentIndex().data().toString(), "4 白 J6  — Good");
    ASSERT_TRUE(panel->UndoButton()->isEnabled());
    panel->UndoButton()->click();
    EXPECT_EQ(Tree().Node(Tree().Current()).comment, "");
    EXPECT_EQ(panel->CommentEdit()->toPlainText(), "");
    // Loading the lesson left no undo step of its own.
    EXPECT_FALSE(panel->UndoButton()->isEnabled());
}

TEST_F(TreePanelTest, DeleteAndPromoteAreOfferedWhereTheyDoSomething) {
    LoadLesson();
    EXPECT_TRUE(panel->DeleteButton()->isEnabled());
    EXPECT_FALSE(panel->PromoteButton()->isEnabled());  // on the main line already
    // The line counts the start as 0, so entry 2 is I9, and its children are G7, K5 and A15 in
    // file order.
    page.panel.SelectTreeNode(Tree().Node(Tree().Line()[2]).children[1]);  // K5
    ASSERT_TRUE(panel->PromoteButton()->isEnabled());
    panel->PromoteButton()->click();
    EXPECT_THAT(Rows(*View()->model()),
                ::testing::StartsWith("开始  — Start here\n1 黑 H8\n2 白 I9\n3 黑 K5"));
    // K5 goes together with its reply L4, and the parent I9 becomes current. G7 and A15 remain as
    // third moves: one main line and one variation.
    panel->DeleteButton()->click();
    EXPECT_EQ(Shown(), "2 白 I9");
    EXPECT_EQ(Tree().VariationCount(), 1);
    page.panel.SelectTreeNode(GameTree::kRoot);
    EXPECT_FALSE(panel->DeleteButton()->isEnabled());

    // Analysis off: the tree is not the board's; nothing is offered.
    page.interaction->SetAnalysis(false);
    EXPECT_TRUE(panel->Hint()->isVisible());
    EXPECT_FALSE(View()->isEnabled());
    EXPECT_FALSE(panel->CommentEdit()->isEnabled());
    EXPECT_FALSE(panel->DeleteButton()->isEnabled());
    EXPECT_FALSE(panel->PromoteButton()->isEnabled());
}

class OpenOntoTheBoard : public TreePanelTest {
protected:
    // The base has already built the page and the panel. The actor is set before the button states
    // are worked out, so that they count for a teacher.
    OpenOntoTheBoard() {
        page.interaction->SetFiles(&prompter, dir.path() + "/", nullptr);
        page.actor = {true, true, UserLevel::Teacher, false};
        page.interaction->ApplyButtonStates();
    }
    // The file is closed, and so flushed, and its name queued before the click, which asks for the
    // name. The chat is emptied here but `page.sent` is not, so a test that opens twice clears
    // that itself.
    void Open(std::string_view bytes) {
        const QString path = dir.filePath("lesson.sgf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        prompter.QueueFileName(path);
        page.chat.clear();
        page.controls.open->click();
    }
    std::vector<std::string> ChatLines() const {
        std::vector<std::string> lines;
        for (const ChatPiece& p : page.chat)
            lines.push_back(GbkCodec::Decode(p.text).toStdString());
        return lines;
    }

    QTemporaryDir dir;
    FakePrompter prompter;
};

TEST_F(OpenOntoTheBoard, TheSharedBoardGetsTheMainLineAndTheChatSaysWhatStayedBehind) {
    Open("(;C[a];B[hh]LB[ii:A](;W[ig]C[b])(;W[jj])(;W[kk];B[])(;W[]))");
    ASSERT_EQ(page.sent.size(), 1u);
    // The moves end the message as colour, column and row letter, rows counted from the bottom:
    // "ig" is I9, written 1II.
    EXPECT_EQ(page.sent[0], "[201]00{lee}0020HH1II");
    EXPECT_THAT(ChatLines(),
                ::testing::ElementsAre("变化 4 个、注释 2 条、标记 1 个只在本机的棋谱中"));

    // A plain line leaves nothing behind and says nothing.
    page.sent.clear();
    Open("(;B[hh];W[ig])");
    EXPECT_EQ(page.sent, std::vector<std::string>{"[201]00{lee}0020HH1II"});
    EXPECT_TRUE(page.chat.empty());
}

TEST_F(OpenOntoTheBoard, TheAnalysisCopyTakesTheWholeTreeAndNamesWhatItCouldNot) {
    page.interaction->SetAnalysis(true);
    Open("(;C[a];B[hh](;W[ig]C[b])(;W[jj])(;W[kk];B[])(;W[]))");
    EXPECT_TRUE(page.sent.empty());
    // The variations jj and kk are kept. The two moves without a point, B[] and W[], are the two
    // the chat names; together they make the four counted in the test above.
    EXPECT_EQ(Tree().VariationCount(), 2);
    EXPECT_EQ(Tree().CommentCount(), 2);
    EXPECT_EQ(Shown(), "2 白 I9  — b");
    EXPECT_THAT(ChatLines(), ::testing::ElementsAre(::testing::HasSubstr("2 个变化")));
    // The count without a parent takes top-level rows alone: the start, H8 and I9. The variations
    // hang under I9.
    EXPECT_EQ(View()->model()->rowCount(), 3);
}

}  // namespace
