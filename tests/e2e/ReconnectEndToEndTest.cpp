// The real server goes away and comes back on its port while a teacher sits in the classroom and
// a student in the classroom and a seminar room with a private chat open: both clients return by
// themselves to where they were, asking nothing.
#include "app/CLobbyPage.h"
#include "core/protocol/ProtocolMessage.h"
#include "tests/e2e/ThreeClientsFixture.h"
#include "ui/rooms/CPrivateChatDlg.h"
#include "ui/rooms/ChatView.h"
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

}  // namespace
