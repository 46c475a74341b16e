// The personal setting that starts public and private chat lines with the local time.
#include "app/CLectornView.h"
#include "platform/AppState.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/rooms/CPrivateChatDlg.h"
#include "ui/rooms/ChatView.h"
#include "ui/rooms/PrivateChatWindows.h"

namespace {

using ChatTimesTest = RoomFixture;

// Feeds the same public and private line with the time setting off and then on, and compares the
// last line each chat shows. The fixture's clock is fixed, so the expected prefix is exact. The
// setting is changed while the page is open and must act on the next line.
TEST_F(ChatTimesTest, LinesStartWithTheLocalTimeOnlyWhileTheSettingIsOn) {
    CClassroomPage& page = Enter(0);
    EXPECT_FALSE(m_app.settings.chatTimes);  // off until the user turns it on
    // The 59 seconds show that the time is cut to the minute and not rounded: 07:05:59 gives
    // "07:05".
    m_platform.clock.now = QDateTime(QDate(2024, 3, 1), QTime(7, 5, 59));
    const struct {
        bool on;
        QString publicLine, privateLine;
    } cases[] = {
        {false, QStringLiteral("<bob> hi"), QStringLiteral("<bob> hey")},
        {true, QStringLiteral("07:05 <bob> hi"), QStringLiteral("07:05 <bob> hey")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on);
        m_app.settings.chatTimes = c.on;
        Feed(Gbk("[100]00{bob}(学员)<1>hi"));
        Feed("[101]{me}<bob>hey");
        const QString room = page.Chat()->toPlainText();
        // Section -1 with empty parts skipped is the last line that has text, whether or not a
        // line break ends the chat.
        EXPECT_EQ(room.section(QLatin1Char('\n'), -1, -1, QString::SectionSkipEmpty), c.publicLine);
        const QString chat = View().PrivateWindows().Find("bob")->Conversation()->toPlainText();
        EXPECT_EQ(chat.section(QLatin1Char('\n'), -1, -1, QString::SectionSkipEmpty),
                  c.privateLine);
    }
}

}  // namespace
