// Login end to end against a scripted server: the login message, the confirmations, every
// refusal, logging in elsewhere, the updater hand-off and the keep-alive.
#include <QDir>
#include <QFile>
#include <QLabel>

#include "link/LoginCommand.h"
#include "platform/ApplicationName.h"
#include "tests/app/ClientFixture.h"
#include "ui/records/CPlaybackPage.h"

namespace {

using LoginTest = ClientFixture;

// The message holds the name in GBK and the password, each in its own brackets, followed by a
// fixed 021. The three Chinese characters become six bytes, two for each, so the comparison is
// made on bytes and not on text.
TEST_F(LoginTest, LoginMessageCarriesNamePasswordAndVersionExactly) {
    struct Case {
        QString user, password;
        bool guestClick;
        std::string expected;
    };
    const Case cases[] = {
        {"alice", "s3cret", false, "[000]{alice}<s3cret>021"},
        {QString::fromUtf8("王小明"), "pw", false, "[000]{\xCD\xF5\xD0\xA1\xC3\xF7}<pw>021"},
        // The guest box replaces the name and empties the password.
        {"bob", "pw", true, "[000]{Guest}<>021"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PressLogin(c.user, c.password, c.guestClick);
        EXPECT_EQ(LastText(), c.expected);
        EXPECT_FALSE(Lobby().LoginButton()->isEnabled());
        // The flag starts out true and only the dialog hook changes it, so false here shows both
        // that the dialog was opened and that the button was disabled behind it.
        EXPECT_FALSE(m_loginButtonWhileDialogOpen);
        // Back to logged out for the next case: the refusal resets the link, logging out.
        m_server.SendFrame("[404]");
        // Waits for the logout to reach the server before the next case starts. Otherwise that
        // late frame could be counted as the next login message.
        ASSERT_TRUE(QTest::qWaitFor([&] { return LastText().rfind("[001]", 0) == 0; }));
        ASSERT_TRUE(Lobby().LoginButton()->isEnabled());
    }
    // The last case typed "bob", but the name remembered is the one the guest box put in its
    // place.
    EXPECT_EQ(m_app.settings.userId, QStringLiteral("Guest"));
}

TEST_F(LoginTest, DialogOpensWithTheRememberedLoginAndTheGuestRule) {
    const struct {
        QString userId;
        bool savePassword;
        bool credentialStore;
        bool guest;
    } cases[] = {
        {"GuestABC", true, true, true},   {"guest", false, true, true},
        {"GUEST7", true, false, true},    {"Gues", true, true, false},
        {"MyGuest", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId.toStdString());
        m_app.settings.userId = c.userId;
        m_app.settings.password = QStringLiteral("remembered");
        m_app.settings.savePassword = c.savePassword;
        m_app.credentialStoreAvailable = c.credentialStore;
        bool opened = false;
        m_app.runModal = [&](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            opened = true;
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("登录Vorel服务器"));
            EXPECT_EQ(dlg->ServerBox()->currentText(), ServerText());
            EXPECT_EQ(dlg->ServerBox()->count(), 1);
            EXPECT_TRUE(dlg->ServerBox()->itemText(0).endsWith(QStringLiteral(":805")));
            EXPECT_EQ(dlg->UserNameEdit()->text(), c.userId);
            // A guest has no password: a checked guest box leaves both edits out of use from
            // the start, as its click does.
            EXPECT_EQ(dlg->PasswordEdit()->text(), c.savePassword && !c.guest
                                                       ? QStringLiteral("remembered")
                                                       : QString());
            EXPECT_EQ(dlg->SavePasswordBox()->isChecked(), c.savePassword);
            EXPECT_EQ(dlg->GuestBox()->isChecked(), c.guest);
            EXPECT_EQ(dlg->UserNameEdit()->isEnabled(), !c.guest);
            EXPECT_EQ(dlg->PasswordEdit()->isEnabled(), !c.guest);
            EXPECT_EQ(dlg->RunOnlyNote()->isHidden(), c.credentialStore);
            dlg->CancelButton()->click();
            return dlg->result();
        };
        QTest::mouseClick(Lobby().LoginButton(), Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
        EXPECT_EQ(m_server.ConnectionCount(), 0);
    }
}

TEST_F(LoginTest, GuestBoxLocksTheEditsAndUnlocksThemWithTheirTexts) {
    CLoginDlg dlg;
    dlg.m_userName = QStringLiteral("alice");
    dlg.m_password = QStringLiteral("pw");
    dlg.m_savePassword = true;
    dlg.UpdateData(false);
    QTest::mouseClick(dlg.GuestBox(), Qt::LeftButton);
    EXPECT_EQ(dlg.UserNameEdit()->text(), QStringLiteral("Guest"));
    EXPECT_EQ(dlg.PasswordEdit()->text(), QString());
    EXPECT_FALSE(dlg.SavePasswordBox()->isChecked());
    EXPECT_TRUE(dlg.UserNameEdit()->isReadOnly());
    EXPECT_TRUE(dlg.PasswordEdit()->isReadOnly());
    // Greyed too: a field that takes no typing must not look as if it did.
    EXPECT_FALSE(dlg.UserNameEdit()->isEnabled());
    EXPECT_FALSE(dlg.PasswordEdit()->isEnabled());
    QTest::mouseClick(dlg.GuestBox(), Qt::LeftButton);
    EXPECT_EQ(dlg.UserNameEdit()->text(), QStringLiteral("Guest"));
    EXPECT_FALSE(dlg.UserNameEdit()->isReadOnly());
    EXPECT_FALSE(dlg.PasswordEdit()->isReadOnly());
    EXPECT_TRUE(dlg.UserNameEdit()->isEnabled());
    EXPECT_TRUE(dlg.PasswordEdit()->isEnabled());
}

TEST_F(LoginTest, RejectedAddressOrNameShowsItsBoxAndBringsTheDialogBackAsTyped) {
    const QString port = QString::number(m_server.Port());
    const struct {
        QString server, user, text;
    } cases[] = {
        {"127.0.0.1:0", "alice", LoginTexts::kBadAddress},
        {"127.0.0.1:65536", "alice", LoginTexts::kBadAddress},
        {"127.0.0.1", "alice", LoginTexts::kBadAddress},
        {"127.0.0.1:", "alice", LoginTexts::kBadAddress},
        {"127.0.0.1:" + port, "", LoginTexts::kNoUserName},
        // A character without a GBK form would reach the server changed.
        {"127.0.0.1:" + port, QString::fromUtf8("\xF0\x9F\x98\x80"), LoginTexts::kUnsendable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.toStdString() + " " + c.user.toStdString());
        m_platform.prompter.Clear();
        std::vector<SeenDialog> again;
        m_app.runModal = [&](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            if (m_platform.prompter.Count() > 0) {
                again.push_back(Seen(*dlg));
                dlg->CancelButton()->click();
                return dlg->result();
            }
            dlg->ServerBox()->setEditText(c.server);
            dlg->UserNameEdit()->setText(c.user);
            dlg->PasswordEdit()->setText(QStringLiteral("typed"));
            dlg->LoginButton()->click();
            return dlg->result();
        };
        QTest::mouseClick(Lobby().LoginButton(), Qt::LeftButton);
        // The dialog comes back with everything as it was typed, the password too.
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0].server, c.server);
        EXPECT_EQ(again[0].user, c.user);
        EXPECT_EQ(again[0].password, QStringLiteral("typed"));
        const auto boxes = m_platform.prompter.Messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        if (c.text == LoginTexts::kUnsendable) {
            EXPECT_EQ(boxes[0].caption, kBoxCaption);
        } else {
            EXPECT_EQ(boxes[0].caption, QStringLiteral("服务器地址与端口错误"));
            EXPECT_EQ(boxes[0].icon, PromptIcon::Error);
            EXPECT_EQ(boxes[0].parent, &Lobby());
        }
        EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
        EXPECT_FALSE(m_doc->Link().HasSocket());
        // Kept even when rejected, so the dialog offers it again.
        EXPECT_EQ(m_app.settings.server, c.server);
        EXPECT_EQ(m_app.settings.userId, c.user);
    }
    EXPECT_EQ(m_server.ConnectionCount(), 0);
}

TEST_F(LoginTest, AnEmptyHostPassesTheChecksAndFailsToConnect) {
    std::vector<SeenDialog> again;
    m_app.runModal = [&](QDialog& d) {
        auto* dlg = qobject_cast<CLoginDlg*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        if (m_platform.prompter.Count() > 0) {
            again.push_back(Seen(*dlg));
            dlg->CancelButton()->click();
            return dlg->result();
        }
        dlg->ServerBox()->setEditText(QStringLiteral(":805"));
        dlg->UserNameEdit()->setText(QStringLiteral("alice"));
        dlg->PasswordEdit()->setText(QStringLiteral("secret"));
        dlg->LoginButton()->click();
        return dlg->result();
    };
    QTest::mouseClick(Lobby().LoginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().LoginButton()->isEnabled(); }));
    const auto boxes = m_platform.prompter.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(ServerLink::kConnectFailedText));
    // Over the window, not in the middle of the screen.
    EXPECT_EQ(boxes[0].parent, m_frame.get());
    // Answering No brings the dialog back as typed: nothing has to be typed again.
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].server, QStringLiteral(":805"));
    EXPECT_EQ(again[0].user, QStringLiteral("alice"));
    EXPECT_EQ(again[0].password, QStringLiteral("secret"));
    EXPECT_FALSE(m_doc->State().LoggedIn());
}

// One confirmation with the user's own name sets the level, the title and the classroom tab
// without another click. The digits at the end of the frame are the level.
TEST_F(LoginTest, OwnUserOnlineLogsInSetsTheCaptionAndEntersTheClassroom) {
    LogIn("alice", 1);
    EXPECT_EQ(m_doc->State().Level().Digit(), 1);
    EXPECT_EQ(m_app.titleText, QStringLiteral("Vorel - alice 在线"));
    // The client sends this by itself after the confirmation; the classroom is room 0.
    EXPECT_EQ(LastText(), "[209]0");
    ASSERT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(Tabs().TabBar()->tabText(1), QStringLiteral("五子教室"));
    EXPECT_EQ(Tabs().Current(), 1);
    // The window title is the application title followed by the caption of the current tab.
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - alice 在线 - [五子教室]"));
}

// The whole name has to match: "alicia" begins like "alice" and the notice has the same form as a
// confirmation.
TEST_F(LoginTest, OtherUsersOnlineNoticeDoesNotLogIn) {
    PressLogin("alice", "pw");
    // A notice that is ignored leaves nothing to wait for. The answer to the probe sent after it
    // proves that it was handled before the checks run.
    SendAndSettle("[005]{alicia}(x)<y>1");
    EXPECT_FALSE(m_doc->State().LoggedIn());
    EXPECT_EQ(Tabs().Count(), 1);
}

// The name changes twice: the guest box turns "bob" into "Guest", and then the server's frame
// turns that into "Guest07".
TEST_F(LoginTest, ServerGivenNameReplacesTheTypedOne) {
    PressLogin("bob", "", true);
    m_server.SendFrame("[006]{Guest07}(x)<10.0.0.9>0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    EXPECT_EQ(m_doc->State().UserName(), "Guest07");
    EXPECT_EQ(m_doc->State().Level().Digit(), 0);
    EXPECT_EQ(m_app.titleText, QStringLiteral("Vorel - Guest07 在线"));
    // Later messages use the server's name: the logout, for one.
    PressLeave();
    EXPECT_EQ(LastText(), "[001]{Guest07}");
}

TEST_F(LoginTest, EachRefusalShowsItsTextAndEnablesTheLoginButtonAgain) {
    const struct {
        const char* code;
        QString text;
    } cases[] = {
        {"[400]", QStringLiteral("抱歉，您输入的密码不正确。")},
        {"[401]", QStringLiteral("抱歉，您的IP地址被服务器禁止访问。")},
        {"[402]", QStringLiteral("抱歉，您的帐号carol被服务器禁止访问。")},
        {"[403]",
         QStringLiteral("抱歉，上课期间过客无法登录。\n请您注册学员帐号或者在上课前登录服务器。")},
        {"[404]", QStringLiteral("抱歉，您输入的帐号不存在。\n请输入正确帐号或者使用过客登录。")},
        {"[407]", QStringLiteral("抱歉，服务器停机。请稍后再连。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        m_platform.prompter.Clear();
        PressLogin("carol", "pw");
        const std::size_t sent = m_server.Received().size();
        m_server.SendFrame(c.code);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().LoginButton()->isEnabled(); }));
        const auto boxes = m_platform.prompter.Messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, kBoxCaption);
        EXPECT_EQ(boxes[0].icon, PromptIcon::Warning);
        EXPECT_EQ(boxes[0].buttons, PromptButtons::Ok);
        EXPECT_FALSE(m_doc->State().LoggedIn());
        EXPECT_FALSE(m_doc->Link().HasSocket());
        // The reset logs out on the way.
        ASSERT_TRUE(m_server.WaitForFrames(sent + 1));
        EXPECT_EQ(LastText(), "[001]{carol}");
        EXPECT_EQ(Tabs().Count(), 1);
        // The dialog comes back as typed; a wrong password stands selected, so that typing
        // replaces it.
        ASSERT_EQ(m_dialogsAgain.size(), 1u);
        EXPECT_EQ(m_dialogsAgain[0].server, ServerText());
        EXPECT_EQ(m_dialogsAgain[0].user, QStringLiteral("carol"));
        EXPECT_EQ(m_dialogsAgain[0].password, QStringLiteral("pw"));
        EXPECT_EQ(m_dialogsAgain[0].selected,
                  std::string(c.code) == "[400]" ? QStringLiteral("pw") : QString());
    }
}

TEST_F(LoginTest, LoggedInElsewhereLeavesEveryRoomButKeepsTheStudyRoom) {
    LogIn("dave", 2);
    QTest::mouseClick(Lobby().SeminarButton(3), Qt::LeftButton);
    // The login, the classroom and room 3.
    ASSERT_TRUE(m_server.WaitForFrames(3));
    EXPECT_EQ(LastText(), "[209]3");
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    // Lobby, classroom, room 3 and the study room, which is last at index 3.
    ASSERT_EQ(Tabs().Count(), 4);

    m_server.SendFrame("[007]");
    // The client answers the notice with its own logout, which is the fourth frame.
    ASSERT_TRUE(m_server.WaitForFrames(4));
    EXPECT_EQ(LastText(), "[001]{dave}");
    const auto boxes = m_platform.prompter.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("帐号dave从其它客户端上线，本连接将被断开。"));
    EXPECT_EQ(boxes[0].icon, PromptIcon::Warning);
    EXPECT_EQ(boxes[0].caption, kBoxCaption);
    EXPECT_EQ(boxes[0].buttons, PromptButtons::Ok);
    EXPECT_FALSE(m_doc->State().LoggedIn());
    EXPECT_EQ(View().FindRoomPage(0), nullptr);
    EXPECT_EQ(View().FindRoomPage(3), nullptr);
    ASSERT_EQ(Tabs().Count(), 2);
    ASSERT_NE(View().FindStudyRoomPage(), nullptr);
    // With the classroom and room 3 gone, the study room moves from index 3 to 1.
    EXPECT_EQ(View().FindStudyRoomPage()->TabIndex(), 1);
    EXPECT_EQ(Tabs().Current(), 0);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
}

// Sets up the refusal of a client that is too old. The text between the braces goes into the
// updater's file in the application folder, the user is asked, and on Yes the updater is started
// from the executable folder. Those two folders differ here, so a test can tell which one was
// used.
class ClientTooOldTest : public ClientFixture {
protected:
    // The base runs first because it prepares m_app. A fatal failure there only leaves the base's
    // own function, so it has to be checked again before going on.
    void SetUp() override {
        ClientFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_exeFolder.isValid());
        m_app.executableFolder = m_exeFolder.path();
        // Counts the requests instead of ending anything, so a test can go on and check what
        // happened.
        m_app.endClient = [this] { ++m_endRequests; };
    }
    QString UpdaterPath() const { return m_exeFolder.filePath(LoginTexts::kUpdaterProgram); }
    // An empty file is enough, since the tests only need the updater to exist. A failed ASSERT
    // leaves this function but not the test that called it.
    static void Touch(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Plain joining works only because the application folder's path ends with a separator.
    QString IniPath() const { return m_app.appFolder + QStringLiteral("AutoUpdate.ini"); }
    // A missing file and an empty one both give an empty result, so a test that needs to know the
    // file is absent must ask QFile::exists.
    QByteArray IniBytes() const {
        QFile f(IniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The login is refused as too old; waits for the question (or the reset when none comes).
    void RefuseAsTooOld(const std::string& text) {
        PressLogin("erin", "pw");
        m_server.SendFrame(text);
        // The button is disabled while the login is pending and enabled again by the reset, so
        // this must not be used for a frame that leaves the login pending.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Lobby().LoginButton()->isEnabled(); }));
    }

    // Removed from disk together with the fixture, including the files a test put there.
    QTemporaryDir m_exeFolder;
    int m_endRequests = 0;
};

// The file is written before the answer matters: No leaves it in place but starts nothing and
// keeps the client running.
TEST_F(ClientTooOldTest, WritesTheUpdaterFileExactlyAndAsksWithTheVersion) {
    // Present, but No must leave it alone.
    Touch(UpdaterPath());
    {
        // The old text is longer than the new one, so any part left over would show in the
        // comparison. The inner scope closes the file before the client writes to it.
        QFile old(IniPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer hand-off text\r\n");
    }
    // Queued before the refusal is sent, because the question is asked while that frame is being
    // handled.
    m_platform.prompter.QueueAnswer(PromptAnswer::No);
    RefuseAsTooOld("[405]{http://h/u \xC9\xFD\xBC\xB6 v=2}(x)022");
    // The bytes between the braces are written unchanged, GBK included, with a line end added. The
    // number after them is not written; it appears in the question, where 022 is shown as 2.2.
    EXPECT_EQ(IniBytes(), QByteArray("http://h/u \xC9\xFD\xBC\xB6 v=2\r\n"));
    const auto boxes = m_platform.prompter.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text,
        QStringLiteral(
            "客户端版本过期。\n服务器要求使用版本 2.2 以上的客户端登录。\n是否开始自动升级？"));
    EXPECT_EQ(boxes[0].icon, PromptIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(boxes[0].caption, kBoxCaption);
    EXPECT_TRUE(m_platform.shell.started.empty());
    EXPECT_EQ(m_endRequests, 0);
    EXPECT_FALSE(m_doc->State().LoggedIn());
    EXPECT_FALSE(m_doc->Link().HasSocket());
    EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
}

TEST_F(ClientTooOldTest, YesStartsTheUpdaterBesideTheProgramAndEndsTheClient) {
    Touch(UpdaterPath());
    // A program of that name in the working folder must not be taken for it.
    Touch(m_app.appFolder + LoginTexts::kUpdaterProgram);
    m_platform.prompter.QueueAnswer(PromptAnswer::Yes);
    RefuseAsTooOld("[405]{http://h/u v=3}(x)030");

    EXPECT_EQ(IniBytes(), QByteArray("http://h/u v=3\r\n"));
    // The question alone: a successful start is not announced.
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    ASSERT_EQ(m_platform.shell.started.size(), 1u);
    const FakeShell::Started& run = m_platform.shell.started[0];
    EXPECT_EQ(run.program, UpdaterPath());
    EXPECT_TRUE(QDir::isAbsolutePath(run.program));
    EXPECT_TRUE(run.arguments.isEmpty());
    // The program is taken from the executable folder but runs in the application folder, where
    // its file was written.
    EXPECT_EQ(run.workingFolder, m_app.appFolder);
    EXPECT_EQ(m_endRequests, 1);
    EXPECT_FALSE(m_doc->State().LoggedIn());
}

TEST_F(ClientTooOldTest, AnUpdaterThatWillNotStartSaysSoAndStaysRunning) {
    Touch(UpdaterPath());
    // The updater exists but the shell reports that it could not be started, which is a different
    // message from a missing updater.
    m_platform.shell.startProgramResult = false;
    m_platform.prompter.QueueAnswer(PromptAnswer::Yes);
    RefuseAsTooOld("[405]{x}030");
    // The login button may be enabled before the second box appears, so the box has to be waited
    // for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_platform.prompter.Messages().size() == 2; }));
    EXPECT_EQ(m_platform.prompter.Messages()[1].text,
              LoginTexts::kUpdaterFailed.arg(QDir::toNativeSeparators(UpdaterPath())));
    // The client is ended only after the updater has really started; otherwise the user would be
    // left with neither program.
    EXPECT_EQ(m_endRequests, 0);
    EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
}

// Without braces there is nothing to hand over, so the frame is ignored completely and the login
// stays pending on an open link.
TEST_F(ClientTooOldTest, WithoutABraceFieldNothingHappens) {
    // RefuseAsTooOld is no use here: it waits for the login button, which stays disabled when the
    // frame is ignored.
    PressLogin("erin", "pw");
    SendAndSettle("[405]no field here 022");
    EXPECT_FALSE(QFile::exists(IniPath()));
    EXPECT_TRUE(m_platform.prompter.Messages().empty());
    EXPECT_TRUE(m_doc->Link().IsSendOpen());
}

TEST_F(ClientTooOldTest, YesWithoutTheUpdaterBesideTheProgramSaysSoAndStaysRunning) {
    // A program of that name in the working folder, which is also the process's current folder
    // here, must not be taken for it; nor may an unset executable folder resolve to it.
    const QString decoy = m_app.appFolder + LoginTexts::kUpdaterProgram;
    Touch(decoy);
    // The current folder belongs to the whole process, so it must be put back for the tests that
    // follow. A destructor does this even when an ASSERT leaves the test early.
    struct RestoreCurrent {
        QString path = QDir::currentPath();
        ~RestoreCurrent() { QDir::setCurrent(path); }
    } restore;
    // Makes the decoy reachable through an empty or relative folder, so a client that resolved
    // either one would start it.
    ASSERT_TRUE(QDir::setCurrent(m_app.appFolder));
    // The message shows the full path for an absolute folder. For an unset or relative one it
    // shows only the program's name, since no place was searched.
    const struct {
        const char* name;
        QString folder;
        QString shown;
    } cases[] = {
        {"no updater in the executable folder", m_exeFolder.path(),
         QDir::toNativeSeparators(UpdaterPath())},
        {"executable folder unset", QString(), LoginTexts::kUpdaterProgram},
        {"executable folder relative", QStringLiteral("."),
         QDir::toNativeSeparators(LoginTexts::kUpdaterProgram)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_platform.prompter.Clear();
        m_app.executableFolder = c.folder;
        m_platform.prompter.QueueAnswer(PromptAnswer::Yes);
        RefuseAsTooOld("[405]{x}031");
        // The first box is the question and the second says that the updater is missing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_platform.prompter.Messages().size() == 2; }));
        const auto boxes = m_platform.prompter.Messages();
        // The refusal ended in 031, which the question shows as 3.1.
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("3.1")));
        EXPECT_EQ(boxes[1].text, LoginTexts::kUpdaterMissing.arg(c.shown));
        EXPECT_TRUE(m_platform.shell.started.empty());
        EXPECT_EQ(m_endRequests, 0);
        EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
        EXPECT_TRUE(m_frame->isVisible());
    }
}

// The timer keeps running in every state, so it is the handler that must decide whether to send.
// The test calls the handler directly instead of waiting for the two minutes between ticks.
TEST_F(LoginTest, KeepAliveTimerSendsOnlyWhileLoggedIn) {
    EXPECT_EQ(Lobby().KeepAliveTimer().interval(), 120000);
    EXPECT_TRUE(Lobby().KeepAliveTimer().isActive());

    PressLogin("frank", "pw");
    // Waiting for the confirmation: the link is up but nothing is sent on a tick.
    Lobby().OnKeepAliveTimer();
    // The server's probe is answered even so.
    m_server.SendFrame("[003]");
    // The login and the answer to the probe.
    ASSERT_TRUE(m_server.WaitForFrames(2));
    // A tick's text would have come before the answer; a second probe flushes anything later.
    SendAndSettle("[003]");
    // The text sent above is itself a probe, so the client answers twice and the helper may return
    // after the first answer. Waiting for four frames makes sure the second has arrived before
    // they are counted.
    ASSERT_TRUE(m_server.WaitForFrames(4));
    const std::size_t waiting = m_server.Received().size();
    // Exactly the login and one answer for each of the three probes; a frame from the tick would
    // make a fifth.
    EXPECT_EQ(m_server.Texts(),
              (std::vector<std::string>{"[000]{frank}<pw>021", "[003]", "[003]", "[003]"}));

    m_server.SendFrame("[005]{frank}(x)<y>1");
    ASSERT_TRUE(m_server.WaitForFrames(waiting + 1));  // [209]0
    Lobby().OnKeepAliveTimer();
    // Now that the user is logged in, the same call does send, one frame after the classroom's.
    ASSERT_TRUE(m_server.WaitForFrames(waiting + 2));
    EXPECT_EQ(LastText(), "[003]");

    PressLeave();
    Lobby().OnKeepAliveTimer();
    // The three frames since the count are the classroom, the keep-alive and the logout, so the
    // tick after leaving added nothing.
    EXPECT_EQ(m_server.Received().size(), waiting + 3);
    EXPECT_EQ(LastText(), "[001]{frank}");
}

}  // namespace
