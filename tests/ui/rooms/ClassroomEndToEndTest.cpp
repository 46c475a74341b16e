// A whole client against a scripted server: log in, enter the classroom, others arrive, chat,
// the teacher drives the board, others leave.
#include <QSpinBox>

#include "tests/app/ClientFixture.h"
#include "tests/ui/rooms/RoomFixture.h"

namespace {

using ::testing::ElementsAre;

// Runs one lesson through the whole client: a scripted server's messages go in one at a time, and
// the user list, chat, board, jump field and sounds are checked at the end. The order of the
// messages matters, since each one builds on the state left by those before it.
class ClassroomEndToEnd : public ClientFixture {};

TEST_F(ClassroomEndToEnd, AStudentFollowsALesson) {
    LogIn(QStringLiteral("stu"), 1);
    EXPECT_EQ(LastText(), "[209]0");
    CClassroomPage* page = View().FindRoomPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Tabs().Current(), page->TabIndex());

    for (const std::string& text :
         {std::string("[211]00{stu}(x)<127.0.0.1>1"), std::string("[211]00{t}(x)<10.0.0.2>4"),
          std::string("[209]00{guest7}(x)<10.0.0.3>0"), std::string("[100]00{t}(x)<4>hello"),
          std::string("[202]000HH{t}(x)"), std::string("[202]001IG{t}(x)"),
          std::string("[212]00002AAC{t}(x)"), std::string("[203]00{t}(x)"),
          std::string("[010]{guest7}")}) {
        SendAndSettle(text);
    }
    // The teacher is listed first although the student arrived earlier, and guest7 is gone again.
    EXPECT_THAT(Rows(page->UserList()), ElementsAre("t|教师", "stu|学员"));
    EXPECT_THAT(
        ChatLines(page->Chat()),
        ElementsAre("[guest7 进来了。#007f00 n]",
                    "[<#0000ff n][t#0000ff b][> #0000ff n][hello#7f00ff n]", "[t - 黑H8#c000c0 n]",
                    "[t - 白I7#c000c0 n]", "[t - 标记 A1(C)#c000c0 n]", "[t - 回退#c000c0 n]",
                    "[guest7 离开了。#c00000 n]"));
    const MoveList& game = page->Board().MainList();
    EXPECT_EQ(game.m_total, 2);
    // "[203]" steps back from move 2 to move 1 but keeps both moves, so the total stays 2.
    EXPECT_EQ(game.m_current, 1);
    // The mark is kept as it came, without the room digits: "00002AAC" leaves "002AAC".
    EXPECT_EQ(game.m_marks, "002AAC");
    EXPECT_EQ(page->Controls().jumpField->value(), 1);
    // Sounds: two moves, the mark, and the step back.
    EXPECT_THAT(
        m_platform.sound.played,
        ElementsAre(m_app.appFolder + "Sound/Move.wav", m_app.appFolder + "Sound/Move.wav",
                    m_app.appFolder + "Sound/Move.wav", m_app.appFolder + "Sound/Back.wav"));
}

}  // namespace
