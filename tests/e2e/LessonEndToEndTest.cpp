// A teacher and two students on three real clients hold a lesson against the real server through
// the classroom's own buttons: start, roll call, the students' answers, the end and the credits.
#include "tests/e2e/ThreeClientsFixture.h"

namespace {

using Client = E2eClient;

class LessonEndToEnd : public ThreeClientsFixture {
protected:
    void Configure(ServerOptions& options) override {
        // Long enough for both students to answer, short enough for the test.
        options.rollCallMs = 1500;
        options.absenceMs = 300;
    }

    // Teacher, Ann and Bob, each seeing all three in the classroom.
    void AllThreeIn() {
        m_teacher = &LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
        m_ann = &LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
        m_bob = &LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
        for (Client* c : {m_teacher, m_ann, m_bob}) {
            ASSERT_TRUE(c->Classroom());
            QTreeView* list = c->Classroom()->UserList();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }, 10000));
        }
    }

    // The teacher presses "开始"; both students hear of it.
    void StartLesson() {
        CClassroomPage* page = m_teacher->Classroom();
        m_teacher->Click(page->StartButton());
        // Disabled before the server has answered.
        EXPECT_FALSE(page->StartButton()->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return m_ann->doc->State().LessonActive() && m_bob->doc->State().LessonActive();
            },
            10000));
        EXPECT_EQ(m_ann->LastLine(), QStringLiteral("现在开始上课。按时到课学生名单如下：Ann Bob"));
        EXPECT_TRUE(page->RollCallButton()->isEnabled());
    }

    // The teacher presses "点名" and waits for the roll call to end, then presses "下课".
    void EndLessonAfterRollCall() {
        CClassroomPage* page = m_teacher->Classroom();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->EndButton()->isEnabled(); }, 10000));
        EXPECT_FALSE(m_teacher->doc->State().RollCallActive());
        m_teacher->Click(page->EndButton());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !m_ann->doc->State().LessonActive() &&
                       !m_teacher->doc->State().LessonActive();
            },
            10000));
        EXPECT_TRUE(page->StartButton()->isEnabled());
    }

    Client* m_teacher = nullptr;
    Client* m_ann = nullptr;
    Client* m_bob = nullptr;
};

TEST_F(LessonEndToEnd, BothStudentsAnswerTheRollCallAndEarnTheCredit) {
    AllThreeIn();
    StartLesson();

    m_teacher->Click(m_teacher->Classroom()->RollCallButton());
    for (Client* s : {m_ann, m_bob}) {
        QPushButton* answer = s->Classroom()->AnswerButton();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }, 10000));
        EXPECT_EQ(answer->text(), QStringLiteral("答到\n(剩余20秒)"));
        s->Click(answer);
        EXPECT_FALSE(answer->isVisible());
        EXPECT_FALSE(s->Classroom()->Countdown().Running());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString chat = m_teacher->ChatText();
            return chat.contains(QStringLiteral("<Ann> 到！")) &&
                   chat.contains(QStringLiteral("<Bob> 到！"));
        },
        10000));
    // While the roll is called the teacher can neither call again nor end the lesson.
    EXPECT_FALSE(m_teacher->Classroom()->RollCallButton()->isEnabled());
    EXPECT_FALSE(m_teacher->Classroom()->EndButton()->isEnabled());

    EndLessonAfterRollCall();
    EXPECT_TRUE(m_teacher->ChatText().contains(QStringLiteral("点名结束，以下学生答到：Ann Bob")));
    for (Client* s : {m_ann, m_bob}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s->doc->State().LessonActive(); }, 10000));
        EXPECT_EQ(s->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann Bob"));
        EXPECT_THAT(s->LessonSounds(),
                    ::testing::ElementsAre("Start.wav", "Attention.wav", "System.wav", "End.wav"));
        EXPECT_THAT(s->platform.prompter.Messages(), ::testing::IsEmpty());
    }
}

TEST_F(LessonEndToEnd, AStudentWhoLeavesForGoodLosesTheCredit) {
    AllThreeIn();
    StartLesson();

    // Bob leaves the classroom and does not come back in time.
    m_bob->Click(m_bob->Classroom()->LeaveButton());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_teacher->LastLine() == QStringLiteral("Bob断线超过5分钟。"); }, 10000));
    EXPECT_EQ(m_teacher->Classroom()->UserList()->model()->rowCount(), 2);

    m_teacher->Click(m_teacher->Classroom()->RollCallButton());
    QPushButton* answer = m_ann->Classroom()->AnswerButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }, 10000));
    m_ann->Click(answer);
    EndLessonAfterRollCall();
    EXPECT_TRUE(m_teacher->ChatText().contains(QStringLiteral("点名结束，以下学生答到：Ann")));
    EXPECT_EQ(m_ann->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann"));
    EXPECT_EQ(m_teacher->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann"));
}

}  // namespace
