// The lobby's buttons through every login state, room entry and leaving, and button 1012.
#include <QLabel>
#include <QMenu>

#include "app/CAboutDlg.h"
#include "tests/app/ClientFixture.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/CTabPage.h"

namespace {

// What the lobby's state table fixes for one state.
struct ButtonState {
    bool login, leave, enterClassroom;
    unsigned seminars;  // bit n - 1 for seminar room n
    QString program;
    // The defaulted comparison covers all five fields, so one EXPECT_EQ against a table row checks
    // the whole lobby at once and a new field joins the check by itself.
    bool operator==(const ButtonState&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails. The
    // mask is printed in hex so its bits can be read against the table, and std::dec puts the
    // stream back for whatever is printed next.
    friend void PrintTo(const ButtonState& s, std::ostream* os) {
        *os << "login " << s.login << " leave " << s.leave << " enter " << s.enterClassroom
            << " seminars 0x" << std::hex << s.seminars << std::dec << " program "
            << s.program.toStdString();
    }
};

// Ten low bits set, one for each room from 1 to 10: the value State() builds when all the seminar
// buttons are enabled.
constexpr unsigned kAllSeminars = 0x3FF;

class LobbyPageTest : public ClientFixture {
protected:
    // Reads the live widgets on each call, so the result holds for that moment only. The commands
    // that must stay enabled are checked here rather than returned, which repeats that check in
    // every state a test visits. They use EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    ButtonState State() {
        CLobbyPage& l = Lobby();
        ButtonState s{l.LoginButton()->isEnabled(), l.LeaveButton()->isEnabled(),
                      l.EnterClassroomButton()->isEnabled(), 0, l.ProgramButton()->text()};
        // Rooms count from 1 and bits from 0: an enabled button 3 sets 1u << 2, which is 0x4.
        for (int n = 1; n <= 10; ++n)
            if (l.SeminarButton(n)->isEnabled()) s.seminars |= 1u << (n - 1);
        // The links and the other commands are never disabled.
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(l.LinkButton(i)->isEnabled());
        EXPECT_TRUE(l.PlaybackButton()->isEnabled());
        EXPECT_TRUE(l.RecordingButton()->isEnabled());
        EXPECT_TRUE(l.SettingsButton()->isEnabled());
        EXPECT_TRUE(l.ProgramButton()->isEnabled());
        return s;
    }
    // The page keys in tab order, so one comparison checks both which pages are left and how they
    // are arranged.
    std::vector<int> Keys() {
        std::vector<int> out;
        for (int i = 0; i < Tabs().Count(); ++i) out.push_back(Tabs().KeyAt(i));
        return out;
    }
    // The values stand in field order: login, leave, enter classroom, seminar mask, program
    // caption. The pending row differs from this one only in the disabled login button.
    const ButtonState kLoggedOut{true, false, false, 0, QStringLiteral("程序说明")};
    const ButtonState kPending{false, false, false, 0, QStringLiteral("程序说明")};
};

TEST_F(LobbyPageTest, LoggedOutWhileTheDialogIsOpenAndWhileWaiting) {
    EXPECT_EQ(State(), kLoggedOut);

    // Stays empty unless the hook below runs, so the later ASSERT_TRUE also proves that the click
    // opened a dialog.
    std::optional<ButtonState> duringDialog;
    // The hook runs inside the click while the dialog counts as open, which makes it the only
    // place where that state can be read. Returning Rejected stands for a cancel.
    m_app.runModal = [&](QDialog&) {
        duringDialog = State();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(Lobby().LoginButton(), Qt::LeftButton);
    ASSERT_TRUE(duringDialog);
    EXPECT_EQ(*duringDialog, kPending);
    EXPECT_EQ(State(), kLoggedOut);  // cancelled

    // Returns once the login message has arrived. The test has sent no reply, so the lobby is
    // still waiting when its state is read.
    PressLogin("gina", "pw");
    EXPECT_EQ(State(), kPending);
}

// Each row is a full round of login, open states, check and leaving, so no row inherits buttons
// from the one before. At level 0 the seminar buttons follow the server's mask, levels 1 to 5 get
// all ten whatever the mask says, and level 5 also changes the program button's caption.
TEST_F(LobbyPageTest, LoggedInStatesFollowTheLevelAndTheOpenRooms) {
    const struct {
        int level;
        const char* openStates;  // sent before the check
        ButtonState expected;
    } cases[] = {
        {0, "[011]0", {false, true, true, 0, QStringLiteral("程序说明")}},
        // [011]6: bits 1 and 2, so a guest may enter "一" and "二" only.
        {0, "[011]6", {false, true, true, 0x3, QStringLiteral("程序说明")}},
        {1, "[011]0", {false, true, true, kAllSeminars, QStringLiteral("程序说明")}},
        {2, "[011]1", {false, true, true, kAllSeminars, QStringLiteral("程序说明")}},
        {3, "[011]0", {false, true, true, kAllSeminars, QStringLiteral("程序说明")}},
        {4, "[011]0", {false, true, true, kAllSeminars, QStringLiteral("程序说明")}},
        {5, "[011]0", {false, true, true, kAllSeminars, QStringLiteral("服务器管理")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " " << c.openStates);
        LogIn(QStringLiteral("hank"), c.level);
        // LogIn waits only for the login and the classroom message. This also waits until the open
        // states have been handled, without which State() could read the old buttons.
        SendAndSettle(c.openStates);
        EXPECT_EQ(State(), c.expected);
        PressLeave();
        EXPECT_EQ(State(), kLoggedOut);
    }
}

// In the server's number bit n stands for room n, one place higher than in ButtonState. So 2046,
// which is 0x7FE, opens rooms 1 to 10 and becomes 0x3FF, while 8 is bit 3 alone and becomes 0x4.
TEST_F(LobbyPageTest, GuestSeminarButtonsFollowTheOpenStatesAtOnce) {
    LogIn(QStringLiteral("Guest"), 0);
    SendAndSettle("[011]2046");
    EXPECT_EQ(State().seminars, kAllSeminars);
    // The second mask replaces the first: rooms missing from it are disabled again although they
    // were open a moment ago.
    SendAndSettle("[011]8");
    EXPECT_EQ(State().seminars, 0x4u);
    // Entering an open seminar room as a guest gives the board to the page.
    QTest::mouseClick(Lobby().SeminarButton(3), Qt::LeftButton);
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    EXPECT_EQ(LastText(), "[209]3");
    // Fatal on purpose, since the next line dereferences the page.
    ASSERT_NE(View().FindRoomPage(3), nullptr);
    EXPECT_TRUE(View().FindRoomPage(3)->MayUseBoard());
}

TEST_F(LobbyPageTest, EnteringAnOpenRoomActivatesItAndSendsNothing) {
    LogIn(QStringLiteral("ivy"), 1);
    QTest::mouseClick(Lobby().SeminarButton(10), Qt::LeftButton);
    // Three frames: the login, the classroom's "[209]0" that follows it, and this room's message.
    ASSERT_TRUE(m_server.WaitForFrames(3));
    EXPECT_EQ(LastText(), "[209]10");
    EXPECT_EQ(Tabs().TabBar()->tabText(2), QStringLiteral("研讨室 十"));
    Tabs().ActivatePage(0);
    // The login has already opened the classroom as tab 1, so this click only has to switch to it.
    QTest::mouseClick(Lobby().EnterClassroomButton(), Qt::LeftButton);
    EXPECT_EQ(Tabs().Current(), 1);
    // The probe's answer marks the end of the exchange. Had the click on the open classroom sent
    // anything, it would stand between "[209]10" and "[003]" in the list below.
    SendAndSettle("[011]0");
    EXPECT_EQ(m_server.Texts(),
              (std::vector<std::string>{"[000]{ivy}<pw>021", "[209]0", "[209]10", "[003]"}));
}

TEST_F(LobbyPageTest, WebLinksOpenTheirPagesOnTheServersHost) {
    const char* const pages[6] = {"index.asp",    "register.asp",  "studentlist.asp",
                                  "exercise.asp", "introduce.asp", "download.asp"};
    const QString captions[6] = {QStringLiteral("教室主页"), QStringLiteral("学员注册"),
                                 QStringLiteral("学员列表"), QStringLiteral("课堂作业"),
                                 QStringLiteral("老师介绍"), QStringLiteral("资料下载")};
    const struct {
        QString server;
        QString base;  // empty: nothing is opened
    } cases[] = {
        {"renju.example.org:805", "http://renju.example.org"},
        {"localhost", "http://localhost"},
        {" 127.0.0.7 :6666", "http://127.0.0.7"},
        // What the user typed must stay a host: no path, query or second address.
        {"evil.example/x?y:805", ""},
        {"a@b.example:805", ""},
        {":805", ""},
    };
    // Without a browser every click says so and names the page; without a host, why.
    for (const bool browser : {true, false}) {
        m_platform.shell.openUrlResult = browser;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.server.toStdString() + (browser ? "" : " no browser"));
            m_app.settings.server = c.server;
            m_platform.shell.urls.clear();
            m_platform.prompter.Clear();
            for (int i = 0; i < 6; ++i) {
                EXPECT_EQ(Lobby().LinkButton(i)->text(), captions[i]);
                QTest::mouseClick(Lobby().LinkButton(i), Qt::LeftButton);
            }
            QStringList expected;
            if (!c.base.isEmpty())
                for (const char* page : pages)
                    expected << c.base + QStringLiteral("/vorelclass/") + QLatin1String(page);
            EXPECT_EQ(m_platform.shell.urls, expected);
            const auto boxes = m_platform.prompter.Messages();
            if (c.base.isEmpty()) {
                ASSERT_EQ(boxes.size(), 6u);
                EXPECT_EQ(boxes[0].text, CLobbyPage::kNoWebSiteText);
            } else if (!browser) {
                ASSERT_EQ(boxes.size(), 6u);
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(boxes[std::size_t(i)].text,
                              CLobbyPage::kWebPageFailedText.arg(expected[i]));
            } else {
                EXPECT_TRUE(boxes.empty());
            }
        }
    }
}

// A web site setting keeps its own scheme and port, unlike the server's host, and loses
// surrounding spaces and a trailing slash. Anything other than an http or https address opens
// nothing.
TEST_F(LobbyPageTest, WebSiteSettingTakesThePlaceOfTheServersHost) {
    const struct {
        QString webSite;
        QString opened;  // empty: nothing is opened
    } cases[] = {
        {"http://127.0.0.1:6680", "http://127.0.0.1:6680/vorelclass/register.asp"},
        {" https://school.example/ ", "https://school.example/vorelclass/register.asp"},
        {"ftp://school.example", ""},
        {"javascript:alert(1)", ""},
        {"/vorelclass", ""},
    };
    // A usable server address, so falling back to it after a refused web site would show up as an
    // opened page.
    m_app.settings.server = QStringLiteral("renju.example.org:6666");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.webSite.toStdString());
        m_app.settings.webSite = c.webSite;
        m_platform.shell.urls.clear();
        QTest::mouseClick(Lobby().LinkButton(1), Qt::LeftButton);
        EXPECT_EQ(m_platform.shell.urls,
                  c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
}

// The single queued file name is used up by the first playback click, so the second click gets
// none and counts as a cancel.
TEST_F(LobbyPageTest, PlaybackAndRecordingAddTheirRoomOnceEach) {
    const QString path = m_folder.filePath(QStringLiteral("课.lcr"));
    m_platform.prompter.QueueFileName(path);
    QTest::mouseClick(Lobby().PlaybackButton(), Qt::LeftButton);
    ASSERT_EQ(m_platform.prompter.Records().size(), 1u);
    EXPECT_EQ(m_platform.prompter.Records()[0].filter, QStringLiteral("Vorel课程记录文件 (*.lcr)"));
    EXPECT_EQ(m_platform.prompter.Records()[0].dir, m_app.appFolder + "*.lcr");
    EXPECT_EQ(m_app.playbackPath, path);
    ASSERT_NE(View().FindStudyRoomPage(), nullptr);
    EXPECT_EQ(View().FindStudyRoomPage()->LoadedPath(), path);
    // Nobody is logged in, so there is no classroom tab and the study room comes directly after
    // the lobby.
    EXPECT_EQ(Tabs().Current(), 1);
    // Cancelling the file dialog changes nothing.
    Tabs().ActivatePage(0);
    QTest::mouseClick(Lobby().PlaybackButton(), Qt::LeftButton);
    EXPECT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(Tabs().Current(), 0);

    // The first press adds tab 2 and the second must find it again, so the count stays at 3. Going
    // back to the lobby before each press makes the check of the current tab mean something.
    for (int press = 0; press < 2; ++press) {
        Tabs().ActivatePage(0);
        QTest::mouseClick(Lobby().RecordingButton(), Qt::LeftButton);
        EXPECT_EQ(Tabs().Count(), 3);
        EXPECT_EQ(Tabs().KeyAt(2), PageKeys::kRecordingRoom);
        EXPECT_EQ(Tabs().Current(), 2);
        EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [录制室]"));
    }
}

// The kept pages are mixed in among the room pages, so removal has to step over them and renumber
// what remains.
TEST_F(LobbyPageTest, LeavingRemovesTheRoomTabsAndKeepsStudyAndRecordingRooms) {
    LogIn(QStringLiteral("lena"), 1);
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    QTest::mouseClick(Lobby().SeminarButton(2), Qt::LeftButton);
    ASSERT_TRUE(Tabs().AddRecordingRoomPage(false));
    QTest::mouseClick(Lobby().SeminarButton(7), Qt::LeftButton);
    // The login, the classroom and rooms 2 and 7 make four frames. Adding the study and recording
    // rooms sends nothing.
    ASSERT_TRUE(m_server.WaitForFrames(4));
    // Lobby, classroom, study room, room 2, recording room, room 7.
    ASSERT_EQ(Tabs().Count(), 6);
    Tabs().ActivatePage(0);

    PressLeave();
    EXPECT_EQ(LastText(), "[001]{lena}");
    EXPECT_EQ(m_server.Texts(), (std::vector<std::string>{"[000]{lena}<pw>021", "[209]0", "[209]2",
                                                          "[209]7", "[001]{lena}"}));
    EXPECT_EQ(Keys(),
              (std::vector<int>{PageKeys::kLobby, PageKeys::kStudyRoom, PageKeys::kRecordingRoom}));
    // Each page also holds its own tab index, which must follow the move: the study room goes from
    // 2 to 1 and the recording room from 4 to 2.
    EXPECT_EQ(Tabs().PageAt(1)->TabIndex(), 1);
    EXPECT_EQ(Tabs().PageAt(2)->TabIndex(), 2);
    EXPECT_EQ(Tabs().Current(), 0);
    EXPECT_TRUE(Lobby().isVisible());
    EXPECT_EQ(m_app.titleText, QStringLiteral("Vorel"));
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    EXPECT_FALSE(m_doc->Link().HasSocket());

    // Logged out, the leave command still clears room tabs and sends nothing.
    ASSERT_TRUE(Tabs().AddRoomPage(4, UserLevel::Guest, true));
    // Called directly because the leave button is disabled while logged out.
    Lobby().LeaveClassroom();
    EXPECT_EQ(View().FindRoomPage(4), nullptr);
    EXPECT_EQ(Tabs().Current(), 0);
    // Still the five frames listed above, so no second logout was sent.
    EXPECT_EQ(m_server.Received().size(), 5u);
}

TEST_F(LobbyPageTest, ProgramButtonShowsTheServerMenuOnlyToAnAdministrator) {
    int aboutBoxes = 0;
    m_app.runModal = [&](QDialog& d) {
        if (auto* about = qobject_cast<CAboutDlg*>(&d)) {
            ++aboutBoxes;
            EXPECT_EQ(about->windowTitle(), QStringLiteral("关于Vorel客户程序"));
            EXPECT_TRUE(about->KeysText()->text().contains(QStringLiteral("F8")));
            about->OkButton()->click();
        }
        return d.result();
    };
    QTest::mouseClick(Lobby().ProgramButton(), Qt::LeftButton);
    EXPECT_EQ(aboutBoxes, 1);

    LogIn(QStringLiteral("jack"), 4);
    // LogIn has put its login-dialog hook into runModal, so the counting hook must be set again
    // before the click or this about box would go uncounted.
    m_app.runModal = [&](QDialog& d) {
        if (qobject_cast<CAboutDlg*>(&d)) ++aboutBoxes;
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(Lobby().ProgramButton(), Qt::LeftButton);
    EXPECT_EQ(aboutBoxes, 2);
    EXPECT_FALSE(Lobby().ServerMenu()->isVisible());
    PressLeave();

    LogIn(QStringLiteral("jack"), 5);
    QTest::mouseClick(Lobby().ProgramButton(), Qt::LeftButton);
    EXPECT_EQ(aboutBoxes, 2);
    // The menu is awaited rather than read at once, so it may open after the click has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().ServerMenu()->isVisible(); }));
    const auto actions = Lobby().ServerMenu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("学生IP管理..."));
    for (QAction* a : actions) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    Lobby().ServerMenu()->hide();
}

// Logged out, even the student IP command is off. Level 4 turns on that one and leaves the other
// three off, although the program button shows a user of that level the about box and not the
// menu.
TEST_F(LobbyPageTest, ServerCommandsAreEnabledByLevel) {
    EXPECT_FALSE(View().IsCommandEnabled(CLectornView::kStudentIpManagement));
    LogIn(QStringLiteral("kim"), 4);
    EXPECT_TRUE(View().IsCommandEnabled(CLectornView::kStudentIpManagement));
    EXPECT_FALSE(View().IsCommandEnabled(CLectornView::kCourseRecordDownload));
    EXPECT_FALSE(View().IsCommandEnabled(CLectornView::kServerSettings));
    EXPECT_FALSE(View().IsCommandEnabled(CLectornView::kUserDatabaseRefresh));
}

}  // namespace
