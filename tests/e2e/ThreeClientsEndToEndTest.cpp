// A teacher and two students on three real clients against the real server: all three log in
// through the dialog, see each other in the classroom, follow the teacher's board, and see a
// student who leaves go from the list.
#include <QCheckBox>
#include <QFile>

#include "core/protocol/ProtocolMessage.h"
#include "tests/e2e/ThreeClientsFixture.h"

namespace {

using Client = E2eClient;
using ClassroomEndToEndThreeClients = ThreeClientsFixture;

TEST_F(ClassroomEndToEndThreeClients, TeacherAndTwoStudentsShareTheClassroom) {
    Client& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    Client& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    Client& bob = LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
    for (Client* c : {&teacher, &ann, &bob}) {
        CClassroomPage* page = c->Classroom();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return page->UserList()->model()->rowCount() == 3; }, 10000));
    }
    // Students may use the classroom board outside a lesson; the server says so.
    EXPECT_TRUE(ann.Classroom()->MayUseBoard());
    // So may the teacher, from the start and not only after a first lesson.
    EXPECT_TRUE(teacher.Classroom()->MayUseBoard());

    teacher.doc->SendText(ToServer::PlayMove(0, "0HH", "Teacher"));
    ann.doc->SendText(ToServer::PlayMove(0, "1II", "Ann"));
    for (Client* c : {&teacher, &ann, &bob}) {
        const MoveList& game = c->Classroom()->Board().MainList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.m_total == 2; }, 10000));
        EXPECT_EQ(game.m_moves[1].x, 9);
        EXPECT_EQ(game.m_moves[1].colour, 1);
    }

    QTest::mouseClick(bob.Classroom()->LeaveButton(), Qt::LeftButton);
    CClassroomPage* teacherPage = teacher.Classroom();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return teacherPage->UserList()->model()->rowCount() == 2; }, 10000));
    EXPECT_EQ(ann.Classroom()->UserList()->model()->rowCount(), 2);
}

TEST_F(ClassroomEndToEndThreeClients, PreparedGameOnTheSharedBoardSavedAndStudied) {
    Client& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    Client& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    Client& bob = LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
    CClassroomPage* teacherPage = teacher.Classroom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacherPage->MayUseBoard(); }, 10000));

    // Written by another program: no FF[4], a comment, a variation after the third move.
    const QString prepared = teacher.folder.filePath(QStringLiteral("开局.sgf"));
    QFile file(prepared);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("(;GM[4]FF[3]SZ[15]C[\\] ;B[aa]];B[hh];W[ig];B[gi](;W[jj])(;W[aa]))");
    file.close();
    teacher.platform.prompter.QueueFileName(prepared);
    teacher.Click(teacherPage->Controls().open);
    const std::vector<BoardMove> expected = {{8, 8, 0}, {9, 7, 1}, {7, 9, 0}, {10, 10, 1}};
    for (Client* c : {&teacher, &ann, &bob}) {
        const MoveList& game = c->Classroom()->Board().MainList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.m_total == 4; }, 10000));
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(game.m_moves[i], expected[i]);
    }

    // Ann saves what she sees and studies it on her analysis copy.
    CClassroomPage* annPage = ann.Classroom();
    const QString saved = ann.folder.filePath(QStringLiteral("课后"));
    ann.platform.prompter.QueueFileName(saved);
    ann.Click(annPage->Controls().save);
    ASSERT_TRUE(QFile::exists(saved + ".sgf"));
    annPage->Controls().analysis->click();
    ann.platform.prompter.QueueFileName(saved + ".sgf");
    ann.Click(annPage->Controls().open);
    const MoveList& copy = annPage->Board().AnalysisList();
    ASSERT_EQ(copy.m_total, 4);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(copy.m_moves[i], expected[i]);
    EXPECT_TRUE(ann.platform.prompter.Messages().empty());
}

}  // namespace
