// Coming back after a broken link, against a scripted server: the rooms, their boards and the
// private windows are kept and nothing is asked; refusals, own log-outs and the user's stop end
// the attempts; the pauses follow the clock.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include "app/CConnectionIndicator.h"
#include "app/CMainFrame.h"
#include "app/CRoomTabCtrl.h"
#include "link/LoginCommand.h"
#include "tests/app/ClientFixture.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/COfflineBar.h"
#include "ui/rooms/ChatView.h"
#include "ui/rooms/LinkLines.h"
#include "ui/rooms/CPrivateChatDlg.h"
#include "ui/rooms/PrivateChatWindows.h"

namespace {

class ReconnectTest : public ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        // The middle of the jitter: every pause is its nominal length.
        m_doc->Keeper().SetDraw([] { return 0.5; });
    }

    SessionKeeper& Keeper() { return m_doc->Keeper(); }
    CClassroomPage* Room(int room) { return View().FindRoomPage(room); }

    // The texts that came over connection `connection`.
    std::vector<std::string> TextsOf(int connection) const {
        std::vector<std::string> texts;
        for (const auto& f : m_server.Received())
            if (f.connection == connection) texts.push_back(f.text);
        return texts;
    }

    // Cuts the link from the server's side and waits until the client has noticed.
    void CutLink() {
        m_server.CloseClient();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_doc->State().LoggedIn(); }));
    }

    // Moves the clock past the waiting attempt's pause and lets it start.
    void RunDueAttempt() {
        ASSERT_EQ(Keeper().GetPhase(), Reconnector::Phase::Waiting);
        m_platform.clock.Advance(Keeper().SecondsUntilTry() * 1000);
        Keeper().OnTick();
        ASSERT_EQ(Keeper().GetPhase(), Reconnector::Phase::Trying);
    }

    // The classroom and seminar room 3 open, a private chat with bob, room 3 analysing.
    void SitInTwoRoomsWithAPrivateChat() {
        LogIn(QStringLiteral("ann"), 1);
        m_server.SendFrame("[211]00{teach}(x)<127.0.0.1>4");
        const std::size_t before = m_server.Received().size();
        QTest::mouseClick(Lobby().SeminarButton(3), Qt::LeftButton);
        ASSERT_TRUE(m_server.WaitForFrames(before + 1));
        ASSERT_EQ(LastText(), "[209]3");
        m_server.SendFrame("[101]{ann}<bob>hello");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return View().PrivateWindows().Find("bob") != nullptr; }));
    }
    static int RowCount(const CClassroomPage* page) {
        return page->UserList()->model()->rowCount();
    }
};

// The chat display's last line, as text.
QString LastChatLine(const CClassroomPage* page) {
    return page->Chat()->toPlainText().section(QLatin1Char('\n'), -1, -1,
                                               QString::SectionSkipEmpty);
}

void SaveShot(QWidget& window, const QString& name) {
    const QString shots = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (shots.isEmpty()) return;
    QDir().mkpath(shots);
    QApplication::processEvents();
    EXPECT_TRUE(window.grab().save(shots + QStringLiteral("/%1.png").arg(name)));
}

// While the link is down every page says so and offers nothing that needs the server: the
// caption, the bar, the board and lesson controls, the list of people, the board permission.
// The analysis copy keeps working; the bar's click comes back at once.
TEST_F(ReconnectTest, OfflineIsShownEverywhereAndTheBarComesBackAtOnce) {
    LogIn(QStringLiteral("ann"), 4);
    m_server.SendFrame("[211]00{bob}(x)<127.0.0.1>1");
    SendAndSettle("[301]{ann}");
    SendAndSettle("[200]00002002" "0HH1II");
    CClassroomPage* room = Room(0);
    ASSERT_TRUE(room);
    const QString online = QStringLiteral("Vorel - ann 在线 - [五子教室]");
    EXPECT_EQ(m_frame->windowTitle(), online);
    EXPECT_TRUE(room->Controls().clear->isEnabled());
    EXPECT_TRUE(room->StartButton()->isEnabled());
    EXPECT_FALSE(room->OfflineBar()->isVisible());
    EXPECT_FALSE(m_frame->Indicator().NoteLabel()->text().isEmpty());

    CutLink();
    ASSERT_EQ(Keeper().GetPhase(), Reconnector::Phase::Waiting);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [五子教室]"));
    EXPECT_TRUE(room->OfflineBar()->isVisible());
    EXPECT_TRUE(room->OfflineBar()->isEnabled());
    EXPECT_EQ(room->OfflineBar()->text(), COfflineBar::kOfflineText);
    EXPECT_EQ(LastChatLine(room), LinkLines::kLost);
    EXPECT_EQ(RowCount(room), 0);
    EXPECT_TRUE(m_frame->Indicator().NoteLabel()->text().isEmpty());
    const BoardControls& c = room->Controls();
    for (QWidget* w : std::initializer_list<QWidget*>{
             c.first, c.back, c.clear, c.open, c.moveControl, c.refresh, room->StartButton()})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    // The private copy and the local tools still work.
    EXPECT_TRUE(c.save->isEnabled());
    ASSERT_TRUE(c.analysis->isEnabled());
    c.analysis->click();
    EXPECT_TRUE(room->Board().Analysis());
    EXPECT_TRUE(c.back->isEnabled());
    c.back->click();
    EXPECT_EQ(room->Board().AnalysisList().m_current, 1);
    c.analysis->click();
    SaveShot(*m_frame, QStringLiteral("offline-classroom"));

    // One click: the attempt starts now, not when the pause runs out.
    m_platform.prompter.Clear();
    QTest::mouseClick(room->OfflineBar(), Qt::LeftButton);
    EXPECT_EQ(Keeper().GetPhase(), Reconnector::Phase::Trying);
    EXPECT_FALSE(room->OfflineBar()->isEnabled());
    EXPECT_EQ(room->OfflineBar()->text(), COfflineBar::kTryingText);
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    m_server.SendFrame("[005]{ann}(x)<127.0.0.1>4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    EXPECT_EQ(m_frame->windowTitle(), online);
    EXPECT_FALSE(room->OfflineBar()->isVisible());
    EXPECT_EQ(LastChatLine(room), LinkLines::kBack);
    EXPECT_TRUE(room->StartButton()->isEnabled());
    EXPECT_EQ(m_platform.prompter.Count(), 0);
}

// After "断开" the bar starts a first attempt again with this run's login; after a refusal it
// opens the login dialog, and a login by hand then shows the classroom, online.
TEST_F(ReconnectTest, TheBarAfterAStopComesBackAndAfterARefusalAsksForTheLogin) {
    LogIn(QStringLiteral("ann"), 1);
    QTest::mouseClick(Lobby().SeminarButton(3), Qt::LeftButton);
    ASSERT_TRUE(Room(3));
    CutLink();
    Keeper().Stop();
    ASSERT_EQ(Keeper().GetPhase(), Reconnector::Phase::Offline);
    CClassroomPage* seminar = Room(3);
    ASSERT_TRUE(seminar->OfflineBar()->isVisible());
    QTest::mouseClick(seminar->OfflineBar(), Qt::LeftButton);
    EXPECT_EQ(Keeper().GetPhase(), Reconnector::Phase::Trying);
    EXPECT_EQ(Keeper().Attempt(), 1);
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    EXPECT_EQ(LastText(), "[000]{ann}<pw>021");

    // The server refuses this login: its box, and the bar then asks for a login.
    m_server.SendFrame("[400]");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Keeper().LastLoginRefused(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_doc->State().LoggedIn(); }));
    m_server.CloseClient();
    int dialogs = 0;
    m_app.runModal = [&](QDialog& d) {
        auto* dlg = qobject_cast<CLoginDlg*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        ++dialogs;
        dlg->UserNameEdit()->setText(QStringLiteral("ann"));
        dlg->PasswordEdit()->setText(QStringLiteral("new"));
        dlg->LoginButton()->click();
        return dlg->result();
    };
    const int before = dialogs;
    Tabs().ActivatePage(seminar->TabIndex());
    QTest::mouseClick(seminar->OfflineBar(), Qt::LeftButton);
    ASSERT_TRUE(m_server.WaitForConnections(3));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    EXPECT_GT(dialogs, before);
    EXPECT_EQ(LastText(), "[000]{ann}<new>021");
    m_server.SendFrame("[005]{ann}(x)<127.0.0.1>1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    // A login by hand shows the classroom, as the first login does, and the caption is online.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Room(0) != nullptr; }));
    EXPECT_EQ(Tabs().Current(), Room(0)->TabIndex());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - ann 在线 - [五子教室]"));
    EXPECT_FALSE(seminar->OfflineBar()->isVisible());
}

// Nothing typed during an outage is lost: the private line and the public one stay in their
// inputs, each window says why, and the same Enter sends them once the link is back. The
// private window tells of our own link, so a partner's " 断线。" is not taken for the cause.
TEST_F(ReconnectTest, ALineTypedDuringAnOutageStaysInItsInputAndGoesOutAfterwards) {
    SitInTwoRoomsWithAPrivateChat();
    CPrivateChatDlg* chat = View().PrivateWindows().Find("bob");
    CClassroomPage* room = Room(0);
    CutLink();
    auto lastLine = [](const ChatView* view) {
        return view->toPlainText().section(QLatin1Char('\n'), -1, -1, QString::SectionSkipEmpty);
    };
    EXPECT_EQ(lastLine(chat->Conversation()), LinkLines::kLost);
    EXPECT_FALSE(chat->SendButton()->isEnabled());

    const std::size_t sent = m_server.Received().size();
    chat->Input()->setPlainText(QStringLiteral("are you there"));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    EXPECT_EQ(chat->Input()->toPlainText(), QStringLiteral("are you there"));
    EXPECT_EQ(lastLine(chat->Conversation()), LinkLines::kNotSent);
    room->ChatInput()->setPlainText(QStringLiteral("hello all"));
    QTest::keyClick(room->ChatInput(), Qt::Key_Return);
    EXPECT_EQ(room->ChatInput()->toPlainText(), QStringLiteral("hello all"));
    EXPECT_EQ(LastChatLine(room), LinkLines::kNotSent);
    SaveShot(*chat, QStringLiteral("offline-private-chat"));

    RunDueAttempt();
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(sent + 1));
    m_server.SendFrame("[005]{ann}(x)<127.0.0.1>1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    EXPECT_EQ(lastLine(chat->Conversation()), LinkLines::kBack);
    EXPECT_TRUE(chat->SendButton()->isEnabled());
    const std::size_t before = m_server.Received().size() + 4;  // the rooms' [209] and [200]
    ASSERT_TRUE(m_server.WaitForFrames(before));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    QTest::keyClick(room->ChatInput(), Qt::Key_Return);
    ASSERT_TRUE(m_server.WaitForFrames(before + 2));
    const auto texts = TextsOf(1);
    EXPECT_EQ(texts[texts.size() - 2], "[101]{bob}<ann>are you there");
    EXPECT_EQ(texts.back(), "[100]00{ann}hello all");
    EXPECT_TRUE(chat->Input()->toPlainText().isEmpty());
}

TEST_F(ReconnectTest, ComesBackIntoBothRoomsWithTheBoardAndThePrivateWindowAskingNothing) {
    SitInTwoRoomsWithAPrivateChat();
    CPrivateChatDlg* chat = View().PrivateWindows().Find("bob");
    CClassroomPage* seminar = Room(3);
    ASSERT_TRUE(seminar);
    // An analysis on the seminar board, one stone of the user's own.
    seminar->Controls().analysis->click();
    ASSERT_TRUE(seminar->Board().Analysis());
    seminar->Board().AddMove("0GG");
    const int analysisMoves = seminar->Board().AnalysisList().m_total;
    m_platform.prompter.Clear();

    CutLink();
    EXPECT_EQ(Keeper().GetPhase(), Reconnector::Phase::Waiting);
    EXPECT_EQ(Keeper().Attempt(), 1);
    EXPECT_FALSE(Lobby().LoginButton()->isEnabled());  // no second login beside the attempt
    RunDueAttempt();
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    EXPECT_EQ(TextsOf(1), (std::vector<std::string>{"[000]{ann}<pw>021"}));

    // Whoever was in a room before the break is listed again only when the server says so.
    m_server.SendFrame("[005]{ann}(x)<127.0.0.1>1");
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 4));
    EXPECT_EQ(TextsOf(1), (std::vector<std::string>{"[000]{ann}<pw>021", "[209]0", "[200]00",
                                                    "[209]3", "[200]03"}));
    EXPECT_EQ(Keeper().GetPhase(), Reconnector::Phase::Connected);
    EXPECT_EQ(m_doc->State().Room(0)->Members().Size(), 0u);
    // The boards as the server has them now; the analysis stays on its own position.
    SendAndSettle(
        "[200]00002002"
        "0HH1II");
    SendAndSettle(
        "[200]03003003"
        "0AA1BB0CC");
    EXPECT_EQ(Room(0)->Board().MainList().m_total, 2);
    EXPECT_EQ(seminar->Board().MainList().m_total, 3);
    EXPECT_EQ(seminar->Board().MainList().m_current, 3);
    EXPECT_TRUE(seminar->Board().Analysis());
    EXPECT_EQ(seminar->Board().AnalysisList().m_total, analysisMoves);
    // A later whole board ends the analysis as it always has.
    SendAndSettle(
        "[200]03001001"
        "0AA");
    EXPECT_FALSE(seminar->Board().Analysis());

    EXPECT_EQ(View().PrivateWindows().Find("bob"), chat);
    EXPECT_EQ(Room(3), seminar);
    EXPECT_EQ(m_platform.prompter.Count(), 0);
    EXPECT_TRUE(m_doc->State().LoggedIn());
}

TEST_F(ReconnectTest, PausesGrowUntilTheServerIsBackAndStartAfreshAfterALogin) {
    LogIn(QStringLiteral("ann"), 1);
    // Nobody listens where the client comes back to, so every attempt fails at once.
    const quint16 port = m_server.Port();
    m_server.CloseClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_doc->State().LoggedIn(); }));
    auto& keeper = Keeper();
    SessionKeeper::Login gone{ScriptedServer::Host(), 1, "ann", "pw", "021"};
    keeper.RememberLogin(gone);
    const int expectedSeconds[] = {1, 2, 4, 8, 16, 30, 30};
    for (std::size_t i = 0; i < std::size(expectedSeconds); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(keeper.GetPhase(), Reconnector::Phase::Waiting);
        EXPECT_EQ(keeper.Attempt(), int(i) + 1);
        EXPECT_EQ(keeper.SecondsUntilTry(), expectedSeconds[i]);
        // Not a millisecond early.
        m_platform.clock.Advance(expectedSeconds[i] * 1000 - 1);
        keeper.OnTick();
        EXPECT_EQ(keeper.GetPhase(), Reconnector::Phase::Waiting);
        m_platform.clock.Advance(1);
        keeper.OnTick();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return keeper.GetPhase() == Reconnector::Phase::Waiting; }));
    }
    EXPECT_EQ(m_platform.prompter.Count(), 0);

    // The server is back: the next attempt logs in, and a later break starts at one second.
    keeper.RememberLogin({ScriptedServer::Host(), port, "ann", "pw", "021"});
    RunDueAttempt();
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    m_server.SendFrame("[005]{ann}(x)<127.0.0.1>1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    CutLink();
    EXPECT_EQ(keeper.Attempt(), 1);
    EXPECT_EQ(keeper.SecondsUntilTry(), 1);
}

TEST_F(ReconnectTest, AGuestComesBackAsAGuestWhateverNameTheServerGaveIt) {
    PressLogin(QStringLiteral("x"), QStringLiteral("y"), true);
    EXPECT_EQ(LastText(), "[000]{Guest}<>021");
    m_server.SendFrame("[006]{Guest7}(x)<127.0.0.1>0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    EXPECT_EQ(m_doc->State().UserName(), "Guest7");
    CutLink();
    RunDueAttempt();
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    EXPECT_EQ(TextsOf(1), (std::vector<std::string>{"[000]{Guest}<>021"}));
    m_server.SendFrame("[006]{Guest9}(x)<127.0.0.1>0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }));
    EXPECT_EQ(m_doc->State().UserName(), "Guest9");
}

TEST_F(ReconnectTest, ARefusalOfTheNewLoginEndsTheAttemptsAndIsShown) {
    const struct {
        std::string refusal;
        QString shown;
    } cases[] = {
        {"[400]", LoginTexts::kWrongPassword},
        {"[407]", LoginTexts::kServerStopping},
    };
    int connections = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        LogIn(QStringLiteral("ann"), 1);
        CutLink();
        RunDueAttempt();
        ASSERT_TRUE(m_server.WaitForConnections(++connections));
        ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
        m_platform.prompter.Clear();
        // The server hangs up after its refusal while the box is still open: that is part of
        // the refusal, not a second break to ask about.
        m_platform.prompter.onPrompt = [&](const FakePrompter::Record&) {
            m_server.CloseClient();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return m_doc->Link().GetState() != ServerLink::State::Up; }));
            QTest::qWait(0);
        };
        m_server.SendFrame(c.refusal);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_dialogsAgain.size() == 1; }));
        m_platform.prompter.onPrompt = nullptr;
        ASSERT_EQ(m_platform.prompter.Count(), 1);
        EXPECT_EQ(m_platform.prompter.Messages()[0].text, c.shown);
        EXPECT_EQ(m_platform.prompter.Messages()[0].parent, m_frame.get());
        EXPECT_EQ(Keeper().GetPhase(), Reconnector::Phase::Offline);
        EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
        // Then the login dialog with the server and the name; after a wrong password the
        // password field waits empty for the new one.
        EXPECT_EQ(m_dialogsAgain[0].server, ServerText());
        EXPECT_EQ(m_dialogsAgain[0].user, QStringLiteral("ann"));
        if (c.refusal == "[400]") {
            EXPECT_TRUE(m_dialogsAgain[0].password.isEmpty());
        }
        m_platform.clock.Advance(600000);
        Keeper().OnTick();
        EXPECT_EQ(m_server.ConnectionCount(), connections);
        ++connections;  // the next case's login
    }
}

TEST_F(ReconnectTest, OwnLogoutElsewhereRemovalAndTheStopNeverComeBack) {
    enum class End { Leave, Elsewhere, Removed, Stop };
    const End ends[] = {End::Leave, End::Elsewhere, End::Removed, End::Stop};
    int connections = 0;
    for (End end : ends) {
        SCOPED_TRACE(int(end));
        LogIn(QStringLiteral("ann"), 1);
        ++connections;
        switch (end) {
            case End::Leave:
                PressLeave();
                break;
            case End::Elsewhere:
                m_server.SendFrame("[007]");
                break;
            case End::Removed:
                m_server.SendFrame("[307]00{ann}");
                break;
            case End::Stop:
                CutLink();
                ASSERT_EQ(Keeper().GetPhase(), Reconnector::Phase::Waiting);
                Keeper().Stop();
                break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_doc->State().LoggedIn(); }));
        // The server hangs up as it does after a log-out.
        m_server.CloseClient();
        QTest::qWait(0);
        EXPECT_EQ(Keeper().GetPhase(), Reconnector::Phase::Offline);
        m_platform.clock.Advance(600000);
        Keeper().OnTick();
        EXPECT_EQ(m_server.ConnectionCount(), connections);
        EXPECT_TRUE(Lobby().LoginButton()->isEnabled());
    }
}

// Each state of the indicator, as the user sees it at the foot of the window; with
// VOREL_ROOM_SHOTS naming a folder, a picture of the window in each.
TEST_F(ReconnectTest, TheIndicatorShowsTheLinkInEveryStateWithoutABox) {
    CConnectionIndicator& indicator = m_frame->Indicator();
    const QString shots = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    auto check = [&](const char* name, const QString& text, bool stop) {
        SCOPED_TRACE(name);
        QApplication::processEvents();
        EXPECT_EQ(indicator.StateLabel()->text(), text);
        EXPECT_EQ(indicator.StopButton()->isVisible(), stop);
        EXPECT_TRUE(indicator.isVisible());
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        EXPECT_TRUE(m_frame->grab().save(shots + QStringLiteral("/indicator-%1.png").arg(name)));
    };
    check("offline", CConnectionIndicator::kOfflineText, false);

    LogIn(QStringLiteral("ann"), 1);
    check("connected", CConnectionIndicator::kConnectedText, false);
    // The round trip of our keep-alive and the server's answer, on the clock.
    Lobby().OnKeepAliveTimer();
    m_platform.clock.Advance(42);
    SendAndSettle("[003]");
    SendAndSettle("[301]{ann}");
    check("round-trip",
          CConnectionIndicator::kConnectedText + QStringLiteral("  ") +
              CConnectionIndicator::kRoundTripText.arg(42),
          false);
    EXPECT_EQ(indicator.NoteLabel()->text(),
              CConnectionIndicator::kBoardAllowedText.arg(CRoomTabCtrl::RoomLabel(0)));

    CutLink();
    check("waiting", CConnectionIndicator::kWaitingText.arg(1).arg(1), true);
    RunDueAttempt();
    check("trying", CConnectionIndicator::kTryingText.arg(1), true);
    ASSERT_TRUE(m_server.WaitForConnections(2));
    ASSERT_TRUE(m_server.WaitForFrames(m_server.Received().size() + 1));
    // The server takes the connection and drops it before answering the login.
    m_server.CloseClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Keeper().Attempt() == 2; }));
    check("waiting-2", CConnectionIndicator::kWaitingText.arg(2).arg(2), true);
    m_platform.clock.Advance(1000);
    Keeper().OnTick();
    check("waiting-2-later", CConnectionIndicator::kWaitingText.arg(2).arg(1), true);

    QTest::mouseClick(indicator.StopButton(), Qt::LeftButton);
    check("stopped", CConnectionIndicator::kOfflineText, false);
    m_platform.clock.Advance(600000);
    Keeper().OnTick();
    EXPECT_EQ(m_server.ConnectionCount(), 2);
    EXPECT_EQ(m_platform.prompter.Count(), 0);
}

}  // namespace
