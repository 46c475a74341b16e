// An arriving private message and the user's keyboard: a new or existing window shows without
// taking the focus from the window and field the user types in; a message while the client is
// not in front reaches the user through the taskbar, a notification and the information sound.
#include <QPlainTextEdit>

#include "app/CLectornView.h"
#include "platform/AppState.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/rooms/CPrivateChatDlg.h"
#include "ui/rooms/PrivateChatWindows.h"

namespace {

class PrivateAlertTest : public RoomFixture {
protected:
    CPrivateChatDlg* Window(const char* partner) { return View().PrivateWindows().Find(partner); }

    static void Activate(QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    }
    // Types into `field`, so it holds the focus the way a user's typing gives it.
    static void TypeInto(QPlainTextEdit* field) {
        field->setFocus();
        QTest::keyClicks(field, "abc");
        ASSERT_TRUE(field->hasFocus());
    }
};

TEST_F(PrivateAlertTest, MessagesOpenAndRaiseTheirWindowsWithoutTakingTheKeyboard) {
    CClassroomPage& page = Enter(0);
    Activate(m_frame.get());
    TypeInto(page.ChatInput());

    // A new partner: the window comes up behind the user's typing.
    Feed("[101]{me}<bob>hello");
    CPrivateChatDlg* bob = Window("bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_TRUE(bob->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), m_frame.get());
    EXPECT_TRUE(page.ChatInput()->hasFocus());
    EXPECT_EQ(page.ChatInput()->toPlainText(), QStringLiteral("abc"));

    // Typing in bob's window while carl writes for the first time and bob writes again.
    Activate(bob);
    TypeInto(bob->Input());
    Feed("[101]{me}<carl>hi");
    ASSERT_NE(Window("carl"), nullptr);
    EXPECT_TRUE(Window("carl")->isVisible());
    Feed("[101]{me}<bob>again");
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), bob);
    EXPECT_TRUE(bob->Input()->hasFocus());
    EXPECT_EQ(bob->Input()->toPlainText(), QStringLiteral("abc"));
}

TEST_F(PrivateAlertTest, OnlyALineFromThePartnerWhileTheClientIsElsewhereAlertsTheUser) {
    CClassroomPage& page = Enter(0);
    QWidget elsewhere;  // another program's window has the user
    elsewhere.resize(200, 100);
    elsewhere.show();
    struct Case {
        const char* name;
        bool mainActive;
        bool infoSound;
        std::string message;
        bool alerted;
        bool sound;
    };
    const Case cases[] = {
        {"in front", true, true, "[101]{me}<bob>hello", false, false},
        {"elsewhere", false, true, "[101]{me}<bob>hello", true, true},
        {"elsewhere, no information sounds", false, false, "[101]{me}<bob>hello", true, false},
        {"our own echo", false, true, "[101]{bob}<me>hello", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_platform.notifier.alerted.clear();
        m_platform.notifier.notified.clear();
        m_platform.sound.played.clear();
        m_app.settings.infoSound = c.infoSound;
        Activate(c.mainActive ? static_cast<QWidget*>(m_frame.get()) : &elsewhere);
        Feed(c.message);
        if (c.alerted) {
            ASSERT_EQ(m_platform.notifier.alerted.size(), 1u);
            EXPECT_EQ(m_platform.notifier.alerted[0], m_frame.get());
            ASSERT_EQ(m_platform.notifier.notified.size(), 1u);
            EXPECT_EQ(m_platform.notifier.notified[0].first, QStringLiteral("bob"));
            EXPECT_EQ(m_platform.notifier.notified[0].second, QStringLiteral("hello"));
        } else {
            EXPECT_TRUE(m_platform.notifier.alerted.empty());
            EXPECT_TRUE(m_platform.notifier.notified.empty());
        }
        EXPECT_EQ(m_platform.sound.played,
                  c.sound ? QStringList{SoundFile("System.wav")} : QStringList());
    }
    // The classroom's sound box silences it as it silences the other information sounds.
    page.Board().SetSoundOn(false);
    m_platform.sound.played.clear();
    Activate(&elsewhere);
    m_app.settings.infoSound = true;
    Feed("[101]{me}<bob>quiet");
    EXPECT_TRUE(m_platform.sound.played.isEmpty());
    EXPECT_EQ(m_platform.notifier.alerted.size(), 1u);
}

TEST_F(PrivateAlertTest, APublicLineNamingTheUserAlertsOnlyWhileTheClientIsElsewhere) {
    Enter(0);
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    const struct {
        const char* name;
        bool mainActive;
        std::string message;
        bool alerted;
    } cases[] = {
        {"names me, elsewhere", false, "[100]00{bob}(x)<1>ask me now", true},
        {"names me, in front", true, "[100]00{bob}(x)<1>ask me now", false},
        {"someone else", false, "[100]00{bob}(x)<1>ask him now", false},
        {"my own line", false, "[100]00{me}(x)<1>me again", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_platform.notifier.alerted.clear();
        m_platform.notifier.notified.clear();
        Activate(c.mainActive ? static_cast<QWidget*>(m_frame.get()) : &elsewhere);
        Feed(c.message);
        EXPECT_EQ(m_platform.notifier.alerted.size(), c.alerted ? 1u : 0u);
        EXPECT_EQ(m_platform.notifier.notified.size(), c.alerted ? 1u : 0u);
        if (c.alerted) {
            EXPECT_EQ(m_platform.notifier.notified[0].first, QStringLiteral("bob"));
        }
    }
}

}  // namespace
