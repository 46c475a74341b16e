// A teacher's lesson plan on the room page: the tab only teachers have, a node chosen as one load
// request, the walk in the order of the file, the comment as the teacher's own chat line, and the
// place kept for the next time the plan is opened.
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "tests/ui/rooms/RoomFixture.h"
#include "ui/board/CGameTreeView.h"
#include "ui/board/GameTreeModel.h"
#include "ui/rooms/CLessonPlanPanel.h"

namespace {

// The plan: an opening explained move by move, with an answer that fails.
constexpr std::string_view kPlan =
    "(;GN[花月]C[今天讲花月。]\n;B[hh];W[ig]C[白棋斜靠]\n"
    "(;B[jg]C[花月开局]\n;W[ji])\n(;B[jh]C[浦月\\]也可以]))";

class LessonPlan : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        if (HasFatalFailure()) return;
        Connect();
        LogInAs("老师", 4);
        m_path = m_folder.filePath(QStringLiteral("花月.sgf"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPlan.data(), static_cast<qint64>(kPlan.size()));
    }
    CClassroomPage& Teacher() {
        CClassroomPage& page = Enter(0);
        m_doc->State().Room(0)->SetMayUseBoard(true);
        return page;
    }
    CLessonPlanPanel& OpenPlan(CClassroomPage& page) {
        m_platform.prompter.QueueFileName(m_path);
        page.PlanPanel()->OpenButton()->click();
        return *page.PlanPanel();
    }
    std::string Shown(const CLessonPlanPanel& plan) const {
        return plan.Plan().LoadStringTo(plan.Plan().Current());
    }

    QString m_path;
};

TEST_F(LessonPlan, OnlyTeachersHaveTheTab) {
    EXPECT_GE(Teacher().SideTabs()->indexOf(Teacher().PlanPanel()), 0);
    Teacher().LeaveButton()->click();
    QTest::qWait(0);
    LogInAs("小明", 1);
    CClassroomPage& student = Enter(0);
    EXPECT_EQ(student.SideTabs()->indexOf(student.PlanPanel()), -1);
    EXPECT_EQ(student.SideTabs()->count(), 2);
}

TEST_F(LessonPlan, EachChosenNodeIsOneLoadOfItsPositionAndTheWalkFollowsTheFile) {
    CClassroomPage& page = Teacher();
    CLessonPlanPanel* plan = nullptr;
    // Opening shows the plan to the teacher alone.
    EXPECT_THAT(SendsOf([&] { plan = &OpenPlan(page); }), ::testing::IsEmpty());
    EXPECT_EQ(plan->CommentView()->toPlainText(), "今天讲花月。");
    EXPECT_FALSE(plan->PreviousButton()->isEnabled());

    const std::string room = "[201]00{" + Gbk("老师") + "}";
    EXPECT_THAT(SendsOf([&] { plan->NextButton()->click(); }),
                ::testing::ElementsAre(room + "0010HH"));
    EXPECT_THAT(SendsOf([&] { plan->NextButton()->click(); }),
                ::testing::ElementsAre(room + "0020HH1II"));
    EXPECT_EQ(plan->CommentView()->toPlainText(), "白棋斜靠");
    // On through the first variation to its end, then the second answer.
    SendsOf([&] {
        plan->NextButton()->click();
        plan->NextButton()->click();
    });
    EXPECT_THAT(SendsOf([&] { plan->NextButton()->click(); }),
                ::testing::ElementsAre(room + "0030HH1II0JH"));
    EXPECT_FALSE(plan->NextButton()->isEnabled());
    EXPECT_THAT(SendsOf([&] { plan->PreviousButton()->click(); }),
                ::testing::ElementsAre(room + "0040HH1II0JI1JG"));

    // A click on the start clears the board: the plan's first position.
    const QModelIndex start = plan->View()->model()->index(0, 0);
    EXPECT_THAT(SendsOf([&] { emit plan->View()->NodeChosen(GameTreeModel::NodeOf(start)); }),
                ::testing::ElementsAre(room + "000"));
}

TEST_F(LessonPlan, TheCommentGoesToTheChatAsTheTeachersOwnLine) {
    CClassroomPage& page = Teacher();
    CLessonPlanPanel& plan = OpenPlan(page);
    plan.NextButton()->click();  // H8 has no comment
    EXPECT_FALSE(plan.SendButton()->isEnabled());
    SendsOf([&] {
        for (int i = 0; i < 4; ++i) plan.NextButton()->click();
    });  // the second answer, whose comment holds a "]"
    ASSERT_TRUE(plan.SendButton()->isEnabled());
    EXPECT_THAT(SendsOf([&] { plan.SendButton()->click(); }),
                ::testing::ElementsAre("[100]00{" + Gbk("老师") + "}" + Gbk("浦月]也可以")));
    // The chat input is the teacher's own and keeps what was typed.
    EXPECT_EQ(page.ChatInput()->toPlainText(), "");
}

TEST_F(LessonPlan, WithoutTheBoardNothingIsSentAndThePanelSaysSo) {
    CClassroomPage& page = Teacher();
    CLessonPlanPanel& plan = OpenPlan(page);
    m_doc->State().Room(0)->SetMayUseBoard(false);
    EXPECT_TRUE(plan.Note()->isVisibleTo(&plan));
    EXPECT_THAT(SendsOf([&] { plan.NextButton()->click(); }), ::testing::IsEmpty());
    EXPECT_EQ(Shown(plan), "0010HH");  // the teacher still reads the plan
    m_doc->State().Room(0)->SetMayUseBoard(true);
    EXPECT_FALSE(plan.Note()->isVisibleTo(&plan));
}

TEST_F(LessonPlan, APlanOpenedAgainStartsWhereTheTeacherLeftIt) {
    CClassroomPage& page = Teacher();
    CLessonPlanPanel& plan = OpenPlan(page);
    for (int i = 0; i < 4; ++i) plan.NextButton()->click();
    const std::string left = Shown(plan);
    EXPECT_EQ(left, "0040HH1II0JI1JG");

    OpenPlan(page);  // another open of the same file: the teacher sees the same node again
    EXPECT_EQ(Shown(plan), left);
    EXPECT_EQ(plan.CommentView()->toPlainText(), "");
    const QStringList places =
        m_platform.settings.Value(CLessonPlanPanel::kPlacesKey, {}).toStringList();
    ASSERT_EQ(places.size(), 1);
    EXPECT_TRUE(places[0].endsWith(QStringLiteral("\t0.0.0.0")));
}

}  // namespace
