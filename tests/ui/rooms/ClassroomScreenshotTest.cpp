// Screenshots of a populated classroom, as a teacher, a student and an administrator, on the
// plain and the graphic board; written only when VOREL_ROOM_SHOTS names a folder, for a person to
// look at.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTabWidget>

#include "core/board/SgfTree.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/board/CTreePanel.h"
#include "ui/rooms/CLessonPlanPanel.h"

namespace {

// Adds nothing to RoomFixture and just gives these tests a suite name. They share one path: log in
// at a level, enter room 0, bring the page into a state worth seeing, let Qt lay out and paint,
// then grab the window to a PNG.
class ClassroomScreenshot : public RoomFixture {};

TEST_F(ClassroomScreenshot, PopulatedClassroom) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    m_app.settings.showEnterExit = true;
    m_app.settings.showMoveInfo = true;
    struct View {
        const char* name;
        int level;
        bool graphic;
        QSize size;
    };
    // Level 4 is the teacher, 1 the student and 5 the administrator. The name becomes part of the
    // file name, so two equal names would overwrite one picture with the other.
    for (const View& v : {View{"teacher_plain", 4, false, {1024, 720}},
                          View{"teacher_graphic", 4, true, {1280, 860}},
                          View{"student_plain", 1, false, {900, 640}},
                          View{"student_graphic", 1, true, {1024, 720}},
                          View{"administrator_plain", 5, false, {1100, 760}}}) {
        m_app.settings.bitmapBoard = v.graphic;
        m_app.settings.showNumber = v.graphic;
        m_app.settings.showForbidden = true;
        // These names return in the [211] lines below with the same levels, so the user also
        // stands in the fed user list.
        LogInAs(v.level == 4 ? "老师" : v.level == 5 ? "admin" : "小明", v.level);
        m_frame->resize(v.size);
        CClassroomPage& page = Enter(0);
        // The kim line carries tags, so the picture shows whether chat text is taken as markup.
        // The [200] text holds eight three-character entries whose first character alternates
        // between 0 and 1.
        Feed({"[211]00{" + Gbk("老师") + "}(x)<10.0.0.2>4", "[211]00{admin}(x)<10.0.0.9>5",
              "[211]00{" + Gbk("小明") + "}(x)<127.0.0.1>1", "[211]00{guest7}(x)<10.0.0.3>0",
              "[211]00{kim}(x)<10.0.0.4>2", "[209]00{" + Gbk("贵宾甲") + "}(x)<10.0.0.5>3",
              "[002]{" + Gbk("欢迎来到五子教室") + "}",
              "[100]00{" + Gbk("老师") + "}(x)<4>" + Gbk("大家好，今天讲双三。"),
              "[100]00{kim}(x)<2><b>not bold</b>",
              "[200]00008008" + std::string("0HH1IH0JH1IG0II1HG0GH1KK"),
              "[202]000JJ{" + Gbk("老师") + "}(x)", "[212]00009LLA{" + Gbk("老师") + "}(x)",
              "[203]00{" + Gbk("老师") + "}(x)", "[204]00{" + Gbk("老师") + "}(x)",
              "[210]00{guest7}(x)"});
        // A failed ASSERT ends the whole test, later views included; a failed save below is an
        // EXPECT, so the loop goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        QCoreApplication::processEvents();
        const QString file = dir + QStringLiteral("/classroom_%1.png").arg(v.name);
        EXPECT_TRUE(m_frame->grab().save(file)) << file.toStdString();
        // Leaves before the next view enters room 0 again; qWait(0) lets Qt handle the events the
        // click posted.
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
}

// The analysis copy of a prepared lesson in the variations tab, at the minimum size and at full HD.
TEST_F(ClassroomScreenshot, VariationsOfALesson) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    QFile lesson(QStringLiteral(VOREL_SOURCE_DIR "/tests/tool/input/lesson_tree.sgf"));
    ASSERT_TRUE(lesson.open(QIODevice::ReadOnly));
    const QByteArray bytes = lesson.readAll();
    // The string_view does not own its text, so bytes has to stay alive while the tree is read.
    const SgfTreeRead read =
        ReadSgfTree(std::string_view(bytes.constData(), bytes.size()), GbkCodec::DecodeToUtf8);
    ASSERT_TRUE(read.game.IsRead());
    LogInAs("老师", 4);
    CClassroomPage& page = Enter(0);
    Feed({"[211]00{" + Gbk("老师") + "}(x)<10.0.0.2>4",
          "[211]00{" + Gbk("小明") + "}(x)<10.0.0.3>1"});
    page.Controls().analysis->click();
    page.Board().LoadTree(read.tree);
    const GameTree& tree = page.Board().AnalysisTree();
    // The second answer to the third move, with its comment.
    page.Board().SelectTreeNode(tree.Node(tree.Node(tree.Line()[3]).children[0]).children[1]);
    for (const QSize size : {QSize(860, 620), QSize(1920, 1080)}) {
        m_frame->resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        QCoreApplication::processEvents();
        const QString file =
            dir +
            QStringLiteral("/classroom_variations_%1x%2.png").arg(size.width()).arg(size.height());
        EXPECT_TRUE(m_frame->grab().save(file)) << file.toStdString();
    }
}

// A teacher's lesson plan in its tab, a commented node chosen, at the minimum size and at full HD.
TEST_F(ClassroomScreenshot, LessonPlan) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    LogInAs("老师", 4);
    CClassroomPage& page = Enter(0);
    m_doc->State().Room(0)->SetMayUseBoard(true);
    // Queued before the click, so the name is waiting when the Open button asks for a file.
    m_platform.prompter.QueueFileName(
        QStringLiteral(VOREL_SOURCE_DIR "/tests/tool/input/lesson_tree.sgf"));
    page.PlanPanel()->OpenButton()->click();
    page.SideTabs()->setCurrentWidget(page.PlanPanel());
    for (int i = 0; i < 3; ++i) page.PlanPanel()->NextButton()->click();
    // What the server's echo would show.
    Feed("[201]00{" + Gbk("老师") + "}(x)0030HH1II0JI");
    for (const QSize size : {QSize(860, 620), QSize(1920, 1080)}) {
        m_frame->resize(size);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        QCoreApplication::processEvents();
        const QString file =
            dir + QStringLiteral("/classroom_plan_%1x%2.png").arg(size.width()).arg(size.height());
        EXPECT_TRUE(m_frame->grab().save(file)) << file.toStdString();
    }
}

}  // namespace
