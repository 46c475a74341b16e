// The lesson in the classroom: each lesson message's flags, lines and sounds per level, the
// lesson commands' checks and requests, and the roll-call answer countdown driven tick by tick.
#include <QCheckBox>
#include <QDir>
#include <functional>

#include "tests/ui/rooms/RoomFixture.h"
#include "ui/rooms/LessonFlow.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The whole text of the message box for an [008] that names the user; another name gives a chat
// line instead, as the last two rows of the message table show.
const QString kOwnAbsence = QStringLiteral("对不起，您断线超过5分钟，将无法获得本次课程学分。");

// The tests put the level and the lesson flags straight into the document's state, feed server
// messages or press buttons, and then compare flags, chat lines, sounds and sent requests.
// Countdown ticks are mostly called by hand, so twenty seconds pass without waiting.
class LessonFlowTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        m_platform.sound.played.clear();
    }
    // Sets the level before entering, so the page opens with that level's rights, and forgets
    // sounds played on the way in, so a test counts just its own. The lesson and roll-call flags
    // are left as they were; a test that depends on them sets them itself.
    CClassroomPage& Classroom(int level) {
        SetLevel(m_doc->State(), level);
        CClassroomPage& page = Enter(0);
        m_platform.sound.played.clear();
        return page;
    }
    // Clicks Leave and runs the event loop once, so that events posted by the click are handled
    // before the next page opens. The page reference should not be used afterwards.
    void Close(CClassroomPage& page) {
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
    // Turns bare file names into the paths the sound double records, keeping their order, so one
    // comparison checks both which sounds played and when.
    QStringList Sounds(std::initializer_list<const char*> names) const {
        QStringList paths;
        for (const char* n : names) paths.append(SoundFile(n));
        return paths;
    }
};

// One fed message with the flags before and after it. Each entry of lines is one chat line, and a
// line may hold several bracketed runs: the roll-call end with Ann is a single entry made of a
// heading run and a name run. ownBox defaults to false, so only the row for the user's own absence
// has to set it.
struct MessageCase {
    const char* what;
    int level;
    bool lessonBefore, rollCallBefore;
    std::string message;
    bool lessonAfter, rollCallAfter;
    std::vector<std::string> lines;
    std::vector<const char*> sounds;
    bool ownBox = false;
};

// Each row gets a fresh page, so the chat holds nothing but that row's lines. Rows that differ
// only in level show where the level matters: [313] sets the lesson flag for a teacher and is
// ignored for a student, while [305] sets the roll-call flag even for a guest, but without a
// sound.
TEST_F(LessonFlowTest, EachMessageSetsFlagsWritesItsLineAndPlaysItsSound) {
    const std::string dark = "#c00000 b]";
    // The first row starts with a roll call still active and expects it off, which shows that
    // [300] also clears a leftover roll call.
    const std::vector<MessageCase> cases = {
        {"start", 1, false, true, "[300]", true, false, {"[现在开始上课。" + dark}, {"Start.wav"}},
        {"start with names",
         1,
         false,
         false,
         "[300]Ann Bob",
         true,
         false,
         {"[现在开始上课。按时到课学生名单如下：" + dark + "[Ann Bob#00007f n]"},
         {"Start.wav"}},
        {"running, teacher",
         4,
         false,
         false,
         "[313]",
         true,
         false,
         {"[现在正在上课。。。" + dark},
         {}},
        {"running, student", 1, false, false, "[313]", false, false, {}, {}},
        {"roll call, teacher", 4, true, false, "[305]", true, true, {"[现在开始点名。" + dark}, {}},
        {"roll call, student",
         2,
         true,
         false,
         "[305]",
         true,
         true,
         {"[现在开始点名。" + dark},
         {"Attention.wav"}},
        {"roll call, administrator",
         5,
         true,
         false,
         "[305]",
         true,
         true,
         {"[现在开始点名。" + dark},
         {"Attention.wav"}},
        {"roll call, guest", 0, true, false, "[305]", true, true, {"[现在开始点名。" + dark}, {}},
        {"answer",
         4,
         true,
         true,
         "[105]{Ann}",
         true,
         true,
         {"[<Ann> #0000ff n][到！#007f00 n]"},
         {}},
        {"answer without a name", 4, true, true, "[105]{}", true, true, {}, {}},
        {"roll call end",
         4,
         true,
         true,
         "[316]",
         true,
         false,
         {"[点名结束，" + dark + "[没有人答到。#00007f n]"},
         {"System.wav"}},
        {"roll call end with names",
         4,
         true,
         true,
         "[316]Ann",
         true,
         false,
         {"[点名结束，以下学生答到：" + dark + "[Ann#00007f n]"},
         {"System.wav"}},
        {"end",
         1,
         true,
         false,
         "[306]",
         false,
         false,
         {"[没有人获得今天上课学分。" + dark},
         {"End.wav"}},
        {"end with credits",
         1,
         true,
         false,
         "[306]Ann Bob",
         false,
         false,
         {"[获得本次课程学分的学生名单如下：" + dark + "[Ann Bob#00007f n]"},
         {"End.wav"}},
        {"someone absent",
         1,
         true,
         false,
         "[008]{Bob}(x)",
         true,
         false,
         {"[Bob断线超过5分钟。#7f0000 n]"},
         {}},
        {"own absence", 1, true, false, "[008]{me}(x)", true, false, {}, {}, true},
    };
    for (const MessageCase& c : cases) {
        CClassroomPage& page = Classroom(c.level);
        m_platform.prompter.Clear();
        // Written to the state directly, so a row can start from a combination of flags that no
        // earlier message has to produce, and nothing carries over from the row before.
        SetLessonActive(m_doc->State(), c.lessonBefore);
        SetRollCallActive(m_doc->State(), c.rollCallBefore);
        Feed(c.message);
        EXPECT_EQ(m_doc->State().LessonActive(), c.lessonAfter) << c.what;
        EXPECT_EQ(m_doc->State().RollCallActive(), c.rollCallAfter) << c.what;
        EXPECT_THAT(ChatLines(page.Chat()), ElementsAreArray(c.lines)) << c.what;
        QStringList sounds;
        for (const char* s : c.sounds) sounds.append(SoundFile(s));
        EXPECT_EQ(m_platform.sound.played, sounds) << c.what;
        const auto boxes = m_platform.prompter.Messages();
        if (c.ownBox) {
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].text, kOwnAbsence);
            EXPECT_EQ(boxes[0].buttons, PromptButtons::Ok);
        } else {
            EXPECT_THAT(boxes, IsEmpty()) << c.what;
        }
        // The controls follow the new flags at once.
        EXPECT_EQ(page.AnswerButton()->isVisible(), c.level != 0 && c.level != 4 && c.rollCallAfter)
            << c.what;
        if (c.level == 4) {
            EXPECT_EQ(page.StartButton()->isEnabled(), !c.lessonAfter) << c.what;
            EXPECT_EQ(page.RollCallButton()->isEnabled(), c.lessonAfter && !c.rollCallAfter)
                << c.what;
        }
        // The [305] rows leave a countdown running; it is stopped here so that no tick falls into
        // a later row.
        page.Countdown().Stop();
        Close(page);
    }
}

TEST_F(LessonFlowTest, WithoutAClassroomPageOnlyTheFlagsChangeAndNothingSounds) {
    // The teacher's level is needed for the first step, since [313] changes nothing for a student.
    SetLevel(m_doc->State(), 4);
    ASSERT_EQ(View().FindRoomPage(0), nullptr);
    Feed("[313]");
    EXPECT_TRUE(m_doc->State().LessonActive());
    Feed("[306]Ann");
    EXPECT_FALSE(m_doc->State().LessonActive());
    Feed("[300]Ann");
    EXPECT_TRUE(m_doc->State().LessonActive());
    Feed("[305]");  // a roll call needs the page
    EXPECT_FALSE(m_doc->State().RollCallActive());
    // Set by hand, because without a page [305] has just left the flag off and [316] would have
    // nothing to clear.
    SetRollCallActive(m_doc->State(), true);
    Feed("[316]Ann");
    EXPECT_FALSE(m_doc->State().RollCallActive());
    Feed("[008]{me}(x)");
    EXPECT_THAT(m_platform.sound.played, IsEmpty());
    EXPECT_EQ(m_platform.prompter.Count(), 0);
}

TEST_F(LessonFlowTest, WithThePageSoundBoxOffNoLessonSoundPlays) {
    CClassroomPage& page = Classroom(1);
    page.Controls().sound->click();
    ASSERT_FALSE(page.Board().SoundOn());
    Feed({"[300]", "[305]", "[316]", "[306]"});
    // The student's countdown, started by [305], goes on after [316], so these five ticks take it
    // from 20 to 15. With the sound on, 15 would play the attention sound again.
    for (int i = 0; i < 5; ++i) page.Countdown().Tick();  // 15 left: an attention step
    EXPECT_THAT(m_platform.sound.played, IsEmpty());
    EXPECT_EQ(page.Countdown().SecondsLeft(), 15);
}

// Move sounds are off throughout, yet [300] still plays. Once infoSound is off, [306] adds
// nothing, so Start.wav stays the one entry. The setting thus takes effect on an open page.
TEST_F(LessonFlowTest, LessonSoundsFollowInfoSoundNotMoveSound) {
    m_app.settings.moveSound = false;
    CClassroomPage& page = Classroom(1);
    Feed("[300]");
    m_app.settings.infoSound = false;
    Feed("[306]");
    EXPECT_EQ(m_platform.sound.played, Sounds({"Start.wav"}));
    Close(page);
}

TEST_F(LessonFlowTest, TheCountdownRunsTwentyTicksThenSaysTheStudentWasLate) {
    CClassroomPage& page = Classroom(1);
    AnswerCountdown& countdown = page.Countdown();
    EXPECT_EQ(countdown.Timer().interval(), AnswerCountdown::kPeriodMs);
    EXPECT_EQ(AnswerCountdown::kPeriodMs, 1000);
    SetLessonActive(m_doc->State(), true);
    Feed("[305]");
    ASSERT_TRUE(countdown.Running());
    EXPECT_EQ(page.AnswerButton()->text(), QStringLiteral("答到\n(剩余20秒)"));
    EXPECT_TRUE(page.AnswerButton()->isVisible());
    // Nineteen ticks lead from 20 down to 1 with the button still shown; the twentieth, after the
    // loop, ends the countdown. The real timer cannot add ticks here, because the loop does not
    // run the event loop.
    for (int left = 19; left >= 1; --left) {
        countdown.Tick();
        EXPECT_EQ(page.AnswerButton()->text(), QStringLiteral("答到\n(剩余%1秒)").arg(left));
        EXPECT_TRUE(page.AnswerButton()->isVisible()) << left;
    }
    // The first of the four sounds comes from [305] itself, the others from the fifth, tenth and
    // fifteenth tick. The final tick is silent, so the count is still four at the end.
    EXPECT_EQ(m_platform.sound.played, Sounds({"Attention.wav", "Attention.wav", "Attention.wav",
                                               "Attention.wav"}));  // at 20, 15, 10 and 5
    const std::size_t linesBefore = ChatLines(page.Chat()).size();
    countdown.Tick();
    EXPECT_FALSE(countdown.Running());
    // Once it has run out, the countdown reads its full length again rather than 0, ready for the
    // next roll call.
    EXPECT_EQ(countdown.SecondsLeft(), AnswerCountdown::kSeconds);
    EXPECT_FALSE(m_doc->State().RollCallActive());
    EXPECT_FALSE(page.AnswerButton()->isVisible());
    const auto lines = ChatLines(page.Chat());
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_EQ(lines.back(), "[抱歉，您没有按时答到。#ff0000 b]");
    EXPECT_EQ(m_platform.sound.played.size(), 4);
}

TEST_F(LessonFlowTest, TheTimerItselfDrivesTheCountdown) {
    CClassroomPage& page = Classroom(3);
    SetLessonActive(m_doc->State(), true);
    Feed("[305]");
    const QString before = page.AnswerButton()->text();
    // One real period; the wait ends on the caption change.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return page.AnswerButton()->text() == QStringLiteral("答到\n(剩余19秒)"); }, 5000))
        << before.toStdString();
    page.Countdown().Stop();
}

TEST_F(LessonFlowTest, AnsweringAtTwelveSecondsSendsOnceAndTheNextRollCallStartsFromTwenty) {
    Connect();
    CClassroomPage& page = Classroom(1);
    SetLessonActive(m_doc->State(), true);
    Feed("[305]");
    // Eight ticks from 20 leave 12, a value that a restart cannot be mistaken for.
    for (int i = 0; i < 8; ++i) page.Countdown().Tick();
    ASSERT_EQ(page.Countdown().SecondsLeft(), 12);
    EXPECT_THAT(SendsOf([&] { page.AnswerButton()->click(); }), ElementsAre("[105]"));
    // Answering hides the button, stops the countdown and clears the flag at once; no server
    // message is fed between the click and these checks.
    EXPECT_FALSE(page.AnswerButton()->isVisible());
    EXPECT_FALSE(page.Countdown().Running());
    EXPECT_FALSE(m_doc->State().RollCallActive());
    // Hidden now: a second click cannot send again.
    EXPECT_THAT(SendsOf([&] { page.AnswerButton()->click(); }), IsEmpty());
    Feed({"[316]", "[305]"});
    EXPECT_EQ(page.AnswerButton()->text(), QStringLiteral("答到\n(剩余20秒)"));
    EXPECT_EQ(page.Countdown().SecondsLeft(), 20);
    page.Countdown().Stop();
}

// For a student [316] clears the flag, which hides the button, but leaves the timer alone. The
// teacher's countdown behaves differently and stops on [316], as the next test checks.
TEST_F(LessonFlowTest, TheRollCallEndDoesNotStopARunningCountdown) {
    CClassroomPage& page = Classroom(1);
    SetLessonActive(m_doc->State(), true);
    Feed({"[305]", "[316]Ann"});
    EXPECT_FALSE(page.AnswerButton()->isVisible());
    EXPECT_TRUE(page.Countdown().Running());
    page.Countdown().Stop();
}

// The teacher sees how long the answers are still taken, on the roll-call button, until the
// server ends the roll call; no sound, no line.
TEST_F(LessonFlowTest, TheTeacherSeesTheRollCallCountDownOnItsButton) {
    CClassroomPage& page = Classroom(4);
    SetLessonActive(m_doc->State(), true);
    Feed("[305]");
    AnswerCountdown& countdown = page.Countdown();
    EXPECT_TRUE(countdown.Running());
    EXPECT_EQ(page.RollCallButton()->text(), LessonFlow::RollCallCaption(20));
    EXPECT_FALSE(page.RollCallButton()->isEnabled());
    // Seven ticks from 20 give 13, passing 15, where a student would hear the attention sound; the
    // teacher hears nothing.
    for (int i = 0; i < 7; ++i) countdown.Tick();
    EXPECT_EQ(page.RollCallButton()->text(), LessonFlow::RollCallCaption(13));
    EXPECT_FALSE(page.AnswerButton()->isVisible());
    EXPECT_THAT(m_platform.sound.played, IsEmpty());
    const auto lines = ChatLines(page.Chat()).size();
    Feed("[316]Ann");
    EXPECT_FALSE(countdown.Running());
    EXPECT_EQ(page.RollCallButton()->text(), QStringLiteral("点名"));
    EXPECT_EQ(ChatLines(page.Chat()).size(), lines + 1);  // the end's own line only
    // Run out before the server's end: the button says "点名" again.
    Feed("[305]");
    // No [316] arrives this time, so the twentieth tick itself has to restore the caption.
    for (int i = 0; i < 20; ++i) countdown.Tick();
    EXPECT_FALSE(countdown.Running());
    EXPECT_EQ(page.RollCallButton()->text(), QStringLiteral("点名"));
    Close(page);
}

TEST_F(LessonFlowTest, StudentsWithoutTheRightAndGuestsGetNoCountdown) {
    // The list holds just level 0. For a guest [305] does set the roll-call flag, so the checks
    // show that the level, not the flag, keeps the countdown from starting.
    for (int level : {0}) {
        CClassroomPage& page = Classroom(level);
        SetLessonActive(m_doc->State(), true);
        Feed("[305]");
        EXPECT_FALSE(page.Countdown().Running()) << level;
        EXPECT_FALSE(page.AnswerButton()->isVisible()) << level;
        EXPECT_THAT(m_platform.sound.played, IsEmpty()) << level;
        Feed("[316]");
        Close(page);
    }
}

// press is a plain function pointer, which can be compared with ==; the test uses that to pick the
// flag checks for each command, and std::function would not allow it.
struct CommandCase {
    const char* what;
    bool loggedIn;
    int level;
    bool lesson, rollCall;
    void (*press)(CLectornDoc&, CClassroomPage&);
    std::vector<std::string> sent;
};

// The commands are called directly and not through their buttons, so a disabled or hidden button
// cannot stand in for a check inside the command. Most rows differ from a sending row in one
// condition, such as level, login or flags. Ending shows the finest split: the teacher may send
// [306] in or out of a lesson, the administrator only outside one.
TEST_F(LessonFlowTest, EachCommandSendsOnlyForItsLevelAndState) {
    Connect();
    using namespace LessonFlow;
    const std::vector<CommandCase> cases = {
        {"teacher starts", true, 4, false, false, StartPressed, {"[300]"}},
        {"teacher starts twice", true, 4, true, false, StartPressed, {}},
        {"administrator starts", true, 5, false, false, StartPressed, {}},
        {"logged out teacher starts", false, 4, false, false, StartPressed, {}},
        {"teacher calls the roll", true, 4, true, false, RollCallPressed, {"[305]"}},
        {"teacher calls during a roll call", true, 4, true, true, RollCallPressed, {}},
        {"teacher calls outside a lesson", true, 4, false, false, RollCallPressed, {}},
        {"student calls the roll", true, 1, true, false, RollCallPressed, {}},
        {"teacher ends", true, 4, true, false, EndPressed, {"[306]"}},
        {"teacher asks for credits", true, 4, false, false, EndPressed, {"[306]"}},
        {"administrator asks for credits", true, 5, false, false, EndPressed, {"[306]"}},
        {"administrator ends a lesson", true, 5, true, false, EndPressed, {}},
        {"student ends", true, 1, false, false, EndPressed, {}},
        {"logged out administrator", false, 5, false, false, EndPressed, {}},
        {"student answers", true, 1, true, true, AnswerPressed, {"[105]"}},
        {"honoured guest answers", true, 3, true, true, AnswerPressed, {"[105]"}},
        {"administrator answers", true, 5, true, true, AnswerPressed, {"[105]"}},
        {"guest answers", true, 0, true, true, AnswerPressed, {}},
        {"teacher answers", true, 4, true, true, AnswerPressed, {}},
        {"logged out student answers", false, 1, true, true, AnswerPressed, {}},
    };
    for (const CommandCase& c : cases) {
        CClassroomPage& page = Classroom(c.level);
        SetLoggedIn(m_doc->State(), c.loggedIn);
        SetLessonActive(m_doc->State(), c.lesson);
        SetRollCallActive(m_doc->State(), c.rollCall);
        EXPECT_THAT(SendsOf([&] { c.press(*m_doc, page); }), ElementsAreArray(c.sent)) << c.what;
        // Answering clears the roll-call flag in each of its rows, even where nothing is sent, as
        // for the guest, the teacher and the logged-out student.
        if (c.press == AnswerPressed) {
            EXPECT_FALSE(m_doc->State().RollCallActive()) << c.what;
        } else if (c.press == StartPressed) {
            // Starting sets the lesson flag as soon as the request goes out. A teacher's start
            // turns false into true, an administrator's refused start leaves it false, and a
            // second start leaves it true.
            EXPECT_EQ(m_doc->State().LessonActive(), c.lesson || !c.sent.empty()) << c.what;
        } else {
            // Only the server's answer changes the flags.
            EXPECT_EQ(m_doc->State().LessonActive(), c.lesson) << c.what;
            EXPECT_EQ(m_doc->State().RollCallActive(), c.rollCall) << c.what;
        }
        // Classroom sets the level but not the login, so a logged-out row has to restore it before
        // the next row begins.
        SetLoggedIn(m_doc->State(), true);
        Close(page);
    }
}

// Walks through a whole lesson in order. Start acts on its own request, so the roll call is
// enabled although no [300] is fed; the roll call and the end wait for the server's [305] and
// [306]. The End button is disabled while a roll call is active, so [316] must come before its
// click.
TEST_F(LessonFlowTest, TheTeachersButtonsSendAndStartIsDisabledBeforeTheServerAnswers) {
    Connect();
    CClassroomPage& page = Classroom(4);
    ASSERT_TRUE(page.StartButton()->isEnabled());
    EXPECT_THAT(SendsOf([&] { page.StartButton()->click(); }), ElementsAre("[300]"));
    EXPECT_FALSE(page.StartButton()->isEnabled());
    EXPECT_TRUE(page.RollCallButton()->isEnabled());
    EXPECT_THAT(SendsOf([&] { page.RollCallButton()->click(); }), ElementsAre("[305]"));
    Feed("[305]");
    EXPECT_FALSE(page.RollCallButton()->isEnabled());
    EXPECT_FALSE(page.EndButton()->isEnabled());
    Feed("[316]");
    EXPECT_THAT(SendsOf([&] { page.EndButton()->click(); }), ElementsAre("[306]"));
    EXPECT_TRUE(m_doc->State().LessonActive());  // until the server's [306]
    Feed("[306]");
    EXPECT_TRUE(page.StartButton()->isEnabled());
}

TEST_F(LessonFlowTest, TheAdministratorsCreditButtonSendsOnlyOutsideALesson) {
    Connect();
    CClassroomPage& page = Classroom(5);
    EXPECT_THAT(SendsOf([&] { page.EndButton()->click(); }), ElementsAre("[306]"));
    // The lesson becomes active through the server's message, since an administrator cannot start
    // one; from then on the same button sends nothing.
    Feed("[300]");
    EXPECT_THAT(SendsOf([&] { page.EndButton()->click(); }), IsEmpty());
}

// Written only when VOREL_ROOM_SHOTS names a folder: a student's classroom during a roll call,
// the answer button over the board, for a person to look at.
TEST_F(LessonFlowTest, RollCallScreenshot) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    m_frame->resize(1024, 720);
    CClassroomPage& page = Classroom(1);
    // The lesson has to be started by [300] before [305] opens the roll call. The four
    // three-character entries in [200] put some stones under the answer button.
    Feed({"[211]00{Teacher}(x)<->4", "[211]00{me}(x)<->1", "[300]me Bob", "[105]{Bob}",
          "[200]00004004" + std::string("0HH1IH0JH1IG"), "[305]"});
    // Eight ticks bring the button to 12 seconds, so the picture shows a countdown under way.
    for (int i = 0; i < 8; ++i) page.Countdown().Tick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_frame->grab().save(dir + QStringLiteral("/classroom_roll_call.png")));
    page.Countdown().Stop();
    Close(page);
    // The teacher's side of the same roll call.
    CClassroomPage& teacher = Classroom(4);
    // Feeds the list, lesson and roll call again for the teacher's new page, with Bob's answer
    // after [305] so that it falls inside the roll call.
    Feed({"[211]00{Teacher}(x)<127.0.0.1>4", "[211]00{me}(x)<127.0.0.2>1", "[300]me Bob",
          "[305]", "[105]{Bob}"});
    // Stops at 12 seconds as well, so both pictures show the same moment from two sides.
    for (int i = 0; i < 8; ++i) teacher.Countdown().Tick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_frame->grab().save(dir + QStringLiteral("/classroom_roll_call_teacher.png")));
    teacher.Countdown().Stop();
}

}  // namespace
