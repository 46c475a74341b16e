// A teacher walks a prepared lesson plan on a real client against the real server: every node
// chosen shows its position on both students' boards, a comment sent reaches their chat, and
// the students get nothing but the board and the chat.
#include <QFile>
#include <QTabWidget>

#include "core/board/SgfTree.h"
#include "tests/e2e/ThreeClientsFixture.h"
#include "ui/rooms/CLessonPlanPanel.h"

namespace {

using Client = E2eClient;
using LessonPlanEndToEnd = ThreeClientsFixture;

std::string Moves(const MoveList& list) {
    std::string codes;
    for (int i = 0; i < list.m_current; ++i) codes += MoveCodeOf(list.m_moves[i]);
    return MakeLoadString(list.m_current, codes);
}

TEST_F(LessonPlanEndToEnd, TheTeacherWalksThePlanAndBothStudentsSeeEachPosition) {
    Client& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    Client& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    Client& bob = LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
    CClassroomPage* page = teacher.Classroom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->MayUseBoard(); }, 10000));

    // Written by another program: UTF-8, a variation, comments.
    const std::string_view lesson =
        "(;FF[4]CA[UTF-8]SZ[15]C[Today: the centre]\n;B[hh]C[Black takes the centre]"
        ";W[ig](;B[gi];W[jj])(;B[kk]C[Too far away]))";
    const QString path = teacher.folder.filePath(QStringLiteral("plan.sgf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lesson.data(), static_cast<qint64>(lesson.size()));
    file.close();
    teacher.platform.prompter.QueueFileName(path);
    CLessonPlanPanel* plan = page->PlanPanel();
    page->SideTabs()->setCurrentWidget(plan);
    teacher.Click(plan->OpenButton());
    ASSERT_TRUE(plan->HasPlan());

    // The plan in the order of its file, from the empty board to the last variation.
    const SgfTreeRead read = ReadSgfTree(lesson);
    for (TreeNodeId id : read.tree.FileOrder()) {
        if (id != GameTree::kRoot) teacher.Click(plan->NextButton());
        const std::string position = read.tree.LoadStringTo(id);
        ASSERT_EQ(plan->Plan().LoadStringTo(plan->Plan().Current()), position);
        for (Client* c : {&teacher, &ann, &bob}) {
            if (id == GameTree::kRoot) continue;  // the board starts empty; nothing is sent yet
            const MoveList& board = c->Classroom()->Board().MainList();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Moves(board) == position; }, 10000))
                << Moves(board) << " is not " << position;
        }
    }
    EXPECT_FALSE(plan->NextButton()->isEnabled());

    // The last node's comment, as the teacher's own line in every chat.
    teacher.Click(plan->SendButton());
    for (Client* c : {&teacher, &ann, &bob}) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return c->LastLine().contains(QStringLiteral("Too far away")); }, 10000))
            << c->ChatText().toStdString();
        EXPECT_TRUE(c->LastLine().contains(QStringLiteral("Teacher")));
    }
    // The students have no plan of their own to see.
    for (Client* c : {&ann, &bob}) {
        EXPECT_EQ(c->Classroom()->SideTabs()->indexOf(c->Classroom()->PlanPanel()), -1);
    }
}

}  // namespace
