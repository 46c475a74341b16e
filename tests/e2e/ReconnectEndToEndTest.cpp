// The real server goes away and comes back on its port while a teacher sits in the classroom and
// a student in the classroom and a seminar room with a private chat open: both clients return by
// themselves to where they were, asking nothing. A student cut off alone sees the outage said
// everywhere, keeps what was typed and comes back, in one click, to the board as it is now.
#include <QDir>
#include <QPlainTextEdit>
#include <QTcpSocket>

#include "app/CLobbyPage.h"
#include "core/protocol/ProtocolMessage.h"
#include "tests/e2e/ThreeClientsFixture.h"
#include "ui/rooms/CPrivateChatDlg.h"
#include "ui/rooms/COfflineBar.h"
#include "ui/rooms/ChatView.h"
#include "ui/rooms/LinkLines.h"
#include "ui/rooms/PrivateChatWindows.h"

namespace {

class ReconnectEndToEnd : public ThreeClientsFixture {
protected:
    // A new server on the same port and data, as after a restart.
    void RestartServer() {
        ServerOptions options;
        options.port = m_server->Port();
        options.dataDir = m_data.path();
        m_server.reset();
        m_server = std::make_unique<ClassroomServer>(options);
        QString error;
        ASSERT_TRUE(m_server->Start(&error)) << error.toStdString();
    }
    // Moves the client's clock to its waiting attempt and lets it start.
    static void RunDueAttempt(E2eClient& c) {
        SessionKeeper& keeper = c.doc->Keeper();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return keeper.GetPhase() == Reconnector::Phase::Waiting; }, 10000));
        c.platform.clock.Advance(keeper.SecondsUntilTry() * 1000);
        keeper.OnTick();
    }
};

TEST_F(ReconnectEndToEnd, BothClientsComeBackToTheirRoomsBoardAndPrivateChat) {
    E2eClient& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    E2eClient& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    ann.frame->View().FindLobbyPage()->EnterRoom(2);  // as its lobby button does
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const RoomState* room = ann.doc->State().Room(2);
        return room && room->Members().RowOf("Ann").has_value();
    }));
    teacher.doc->SendText(ToServer::PrivateChat("Ann", "Teacher", "hi"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ann.frame->View().PrivateWindows().Find("Teacher") != nullptr; }));
    CPrivateChatDlg* chat = ann.frame->View().PrivateWindows().Find("Teacher");

    RestartServer();
    for (E2eClient* c : {&teacher, &ann}) RunDueAttempt(*c);
    for (E2eClient* c : {&teacher, &ann}) {
        ASSERT_TRUE(QTest::qWaitFor(
            [c] {
                const RoomState* room = c->doc->State().Room(0);
                return c->doc->State().LoggedIn() && room &&
                       room->Members().RowOf("Teacher").has_value();
            },
            10000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const RoomState* room = ann.doc->State().Room(2);
        return room && room->Members().RowOf("Ann").has_value();
    }));

    // The shared board is the new server's and follows the teacher again.
    teacher.doc->SendText(ToServer::PlayMove(0, "0HH", "Teacher"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.Classroom()->Board().MainList().m_total == 1; }));
    EXPECT_EQ(ann.frame->View().PrivateWindows().Find("Teacher"), chat);
    EXPECT_TRUE(chat->isVisible());
    teacher.doc->SendText(ToServer::PrivateChat("Ann", "Teacher", "back"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chat->Conversation()->toPlainText().contains(QStringLiteral("back")); }));
    // The keep-alive's round trip, on the student's clock.
    ann.frame->View().FindLobbyPage()->OnKeepAliveTimer();
    ann.platform.clock.Advance(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.doc->Keeper().LastRoundTripMs().has_value(); }));
    EXPECT_EQ(*ann.doc->Keeper().LastRoundTripMs(), 7);
    for (E2eClient* c : {&teacher, &ann}) {
        EXPECT_EQ(c->platform.prompter.Count(), 0);
        EXPECT_EQ(c->doc->Keeper().GetPhase(), Reconnector::Phase::Connected);
    }
}

TEST_F(ReconnectEndToEnd, AStudentCutOffSeesItEverywhereKeepsWhatWasTypedAndComesBackToTheBoard) {
    E2eClient& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    E2eClient& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    CClassroomPage* room = ann.Classroom();
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->UserList()->model()->rowCount() == 2; }));
    teacher.doc->SendText(ToServer::PlayMove(0, "0HH", "Teacher"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->Board().MainList().m_total == 1; }));
    ann.frame->View().PrivateWindows().OpenWindow("Teacher");
    CPrivateChatDlg* chat = ann.frame->View().PrivateWindows().Find("Teacher");
    ASSERT_NE(chat, nullptr);

    // The student's network goes: the socket dies under the client.
    QTcpSocket* socket = ann.doc->Link().findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    socket->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ann.doc->State().LoggedIn(); }));
    EXPECT_EQ(ann.frame->windowTitle(), QStringLiteral("Vorel - [五子教室]"));
    EXPECT_TRUE(room->OfflineBar()->isVisible());
    EXPECT_EQ(ann.LastLine(), LinkLines::kLost);
    EXPECT_EQ(room->UserList()->model()->rowCount(), 0);
    EXPECT_FALSE(room->Controls().back->isEnabled());
    chat->Input()->setPlainText(QStringLiteral("still there?"));
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    EXPECT_EQ(chat->Input()->toPlainText(), QStringLiteral("still there?"));
    const QString shots = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ann.frame->grab().save(shots + QStringLiteral("/e2e-student-cut-off.png")));
    }

    // The lesson goes on meanwhile.
    teacher.doc->SendText(ToServer::PlayMove(0, "1II", "Teacher"));
    teacher.doc->SendText(ToServer::PlayMove(0, "0JJ", "Teacher"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return teacher.Classroom()->Board().MainList().m_total == 3; }));

    // One click, no waiting for the pause: back in the room, with the board as it is now.
    QTest::mouseClick(room->OfflineBar(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ann.doc->State().LoggedIn(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->Board().MainList().m_total == 3; }, 10000));
    EXPECT_EQ(ann.frame->View().FindRoomPage(0), room);
    EXPECT_TRUE(ann.ChatText().contains(LinkLines::kBack));
    EXPECT_EQ(ann.frame->windowTitle(), QStringLiteral("Vorel - Ann 在线 - [五子教室]"));
    EXPECT_FALSE(room->OfflineBar()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->UserList()->model()->rowCount() == 2; }));
    // The line kept in the input goes out with the next Enter.
    QTest::keyClick(chat->Input(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        CPrivateChatDlg* seen = teacher.frame->View().PrivateWindows().Find("Ann");
        return seen && seen->Conversation()->toPlainText().contains(QStringLiteral("still there?"));
    }));
    EXPECT_EQ(ann.platform.prompter.Count(), 0);
}

}  // namespace
