// A teacher and two students on three real clients against the real server: all three log in
// through the dialog, see each other in the classroom, follow the teacher's board, and see a
// student who leaves go from the list.
#include "net/ProtocolMessage.h"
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

}  // namespace
