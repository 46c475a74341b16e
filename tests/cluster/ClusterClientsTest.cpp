// The real client, three of them, each logged in to another node of a cluster of vorel-server
// processes: they see each other in the classroom, follow one board, and hold a lesson through
// the classroom's buttons, as on one server.
#include "ClusterProcesses.h"
#include "core/protocol/ProtocolMessage.h"
#include "tests/e2e/ThreeClientsFixture.h"

namespace {

class ClusterClients : public ThreeClientsFixture {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(
            m_cluster.Prepare({{"Teacher", 4, "t"}, {"Ann", 1, "a"}, {"Bob", 1, "b"}}, &error))
            << error.toStdString();
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(m_cluster.StartNode(&error), 0) << error.toStdString();
    }
    // The first client on the first node, the second on the second, ...
    quint16 PortFor(size_t client) const override {
        return m_cluster.Port(static_cast<int>(client % 3));
    }

    ClusterProcesses m_cluster;
};

TEST_F(ClusterClients, ThreeClientsOnThreeNodesShareTheClassroomItsBoardAndALesson) {
    E2eClient& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    E2eClient& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    E2eClient& bob = LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
    for (E2eClient* c : {&teacher, &ann, &bob}) {
        CClassroomPage* page = c->Classroom();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return page->UserList()->model()->rowCount() == 3; }, 10000));
    }
    teacher.doc->SendText(ToServer::PlayMove(0, "0HH", "Teacher"));
    // Ann answers the move she has seen; two moves sent at once through two nodes may go
    // into the log either way, the same way for everyone.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ann.Classroom()->Board().MainList().m_total == 1; }, 10000));
    ann.doc->SendText(ToServer::PlayMove(0, "1II", "Ann"));
    for (E2eClient* c : {&teacher, &ann, &bob}) {
        const MoveList& game = c->Classroom()->Board().MainList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.m_total == 2; }, 10000));
        EXPECT_EQ(game.m_moves[1].x, 9);
        EXPECT_EQ(game.m_moves[1].colour, 1);
    }

    CClassroomPage* page = teacher.Classroom();
    teacher.Click(page->StartButton());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ann.doc->State().LessonActive() && bob.doc->State().LessonActive(); }, 10000));
    for (E2eClient* s : {&ann, &bob}) {
        EXPECT_EQ(s->LastLine(), QStringLiteral("现在开始上课。按时到课学生名单如下：Ann Bob"));
        EXPECT_FALSE(s->Classroom()->MayUseBoard()) << "the board is the teacher's in a lesson";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->EndButton()->isEnabled(); }, 10000));
    teacher.Click(page->EndButton());
    for (E2eClient* s : {&ann, &bob}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s->doc->State().LessonActive(); }, 10000));
        EXPECT_EQ(s->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann Bob"));
        EXPECT_THAT(s->platform.prompter.Messages(), ::testing::IsEmpty());
    }
}

}  // namespace
