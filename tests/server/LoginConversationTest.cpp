// Logins over loopback: accounts and guests, every refusal, presence notices, logout.
#include <QTest>
#include <algorithm>
#include <cctype>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"

namespace {

// Logs clients in to a running server and checks the answer each attempt gets: [005] for an
// account, [006] for a guest, or a refusal numbered from 400. A test stores its accounts and sets
// its options before StartServer, then connects and sends. Refusals that differ only in their
// input share one parameterized test; those that need a block, a lesson or a shutdown first have
// tests of their own. The log test catches the server's messages through a global pointer, which
// is set only while that test listens.
class LoginTest : public ServerFixture {};

TEST_F(LoginTest, AccountLoginIsConfirmedWithLevelAndOpenRooms) {
    AddAccount("Teach", 4, "secret");
    StartServer();
    auto c = Connect();
    c->Send(ToServer::Login("Teach", "secret", "021"));
    EXPECT_TRUE(c->Expect("[005]{Teach}(\xBD\xCC\xCA\xA6)<127.0.0.1>4"));
    EXPECT_TRUE(c->Expect("[011]1"));
}

// A Qt message handler is a plain function and cannot capture, so it reaches the test's local list
// through this pointer. Null means that lines are dropped.
std::vector<std::string>* g_logged = nullptr;
void KeepLogLine(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (g_logged) g_logged->push_back(text.toStdString());
}

// Every password here, right or wrong, contains "Secret", so one search finds a leak of whichever
// one was logged.
TEST_F(LoginTest, PasswordsNeverReachTheLog) {
    AddAccount("Admin", 5, "adminSecret");
    AddAccount("Teach", 4, "teachSecret");
    StartServer();
    std::vector<std::string> logged;
    g_logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(KeepLogLine);
    auto wrong = Connect();
    wrong->Send(ToServer::Login("Admin", "wrongSecret", "021"));
    EXPECT_TRUE(wrong->Expect("[400]"));
    auto admin = Connect();
    EXPECT_TRUE(admin->LogIn("Admin", "adminSecret"));
    // Sets a password that then opens Teach's account too, although it was stored with another.
    // The answer is awaited so that it is in force before Teach tries it.
    admin->Send("[319]sharedSecret");
    EXPECT_TRUE(admin->Expect("[319]"));
    auto t = Connect();
    EXPECT_TRUE(t->LogIn("Teach", "sharedSecret"));
    // The server still runs and may log, so the handler goes back before the list it fills is
    // destroyed. The checks above are EXPECT and not ASSERT for the same reason: an early return
    // would skip this.
    qInstallMessageHandler(previous);
    g_logged = nullptr;
    // Without a line known to be logged, an empty list would pass the loop below unnoticed.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("login Teach") != std::string::npos;
    })) << "the log was not caught";
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
}

struct Refusal {
    const char* what;
    std::string user;
    std::string password;
    std::string answer;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// it names the case instead of dumping its bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class LoginRefusalTest : public ServerFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRefusalTest, IsAnsweredAndTheClientMayHangUp) {
    AddAccount("Stu", 1, "pw");
    AddAccount("Banned", 1, "pw", true);
    // Only the "version" case logs in as 021, below this minimum; the others send 022, so that
    // their own fault decides the answer. The refusal gives the minimum as three digits, 022,
    // after the updater text.
    m_options.minVersion = 22;
    m_options.updaterText = "http://updates.example/vorel";
    StartServer();
    auto c = Connect();
    const Refusal& r = GetParam();
    c->Send(ToServer::Login(r.user, r.password, r.what == std::string("version") ? "021" : "022"));
    EXPECT_TRUE(c->Expect(r.answer)) << r.what;
    // The refused client ends the link itself, as the real one does.
    c->Send(ToServer::Logout(r.user));
    EXPECT_TRUE(c->WaitClosed());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginRefusalTest,
    ::testing::Values(Refusal{"password", "Stu", "wrong", "[400]"},
                      Refusal{"blocked account", "Banned", "pw", "[402]"},
                      Refusal{"no account", "Nobody", "pw", "[404]"},
                      Refusal{"version", "Stu", "pw", "[405]{http://updates.example/vorel}022"},
                      Refusal{"password is case-sensitive", "Stu", "PW", "[400]"},
                      Refusal{"name is case-sensitive", "stu", "pw", "[404]"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // "blocked account" -> "BlockedAccount"
        std::string name;
        // Test names may hold only letters and digits here, so each other character is dropped and
        // the next letter raised: "password is case-sensitive" becomes "PasswordIsCaseSensitive".
        bool upper = true;
        for (const char* c = info.param.what; *c; ++c) {
            if (!std::isalnum(static_cast<unsigned char>(*c))) {
                upper = true;
                continue;
            }
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        }
        return name;
    });

TEST_F(LoginTest, BlockedAddressIsRefused) {
    AddAccount("Admin", 5, "pw");
    AddAccount("Stu", 1, "pw");
    StartServer();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[501]127.0.*");
    // The answer shows the block is in the list before Stu, whose password is right, tries from
    // 127.0.0.1.
    EXPECT_TRUE(admin->Expect("[500]{127.0.*|}<>"));
    auto c = Connect();
    c->Send(ToServer::Login("Stu", "pw", "021"));
    EXPECT_TRUE(c->Expect("[401]"));
}

TEST_F(LoginTest, GuestsAreRefusedWhileALessonRuns) {
    AddAccount("Teach", 4, "pw");
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[300]");
    // The guest must not arrive before the lesson runs, or it would be let in.
    ASSERT_TRUE(t->Expect("[300]"));
    auto g = Connect();
    g->Send("[000]{Guest}<>021");
    EXPECT_TRUE(g->Expect("[403]"));
}

TEST_F(LoginTest, ShutdownRefusesLoginsUnderWayAndClosesEveryone) {
    AddAccount("Stu", 1, "pw");
    StartServer();
    auto in = Connect();
    ASSERT_TRUE(in->LogIn("Stu", "pw"));
    auto pending = Connect();
    // A client can be connected before the server has taken the connection up. Shutdown must find
    // both sessions, the second one not yet logged in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->SessionCount() == 2; }, 5000));
    bool finished = false;
    // Connected before Shutdown is called, so the signal cannot be missed however early it comes.
    QObject::connect(m_server.get(), &ClassroomServer::Finished, [&] { finished = true; });
    m_server->Shutdown();
    EXPECT_TRUE(pending->Expect("[407]"));
    EXPECT_TRUE(pending->WaitClosed());
    EXPECT_TRUE(in->WaitClosed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
}

TEST_F(LoginTest, SecondLoginOfAnAccountTellsTheFirstClient) {
    AddAccount("Stu", 1, "pw");
    StartServer();
    auto first = Connect();
    ASSERT_TRUE(first->LogIn("Stu", "pw"));
    auto second = Connect();
    ASSERT_TRUE(second->LogIn("Stu", "pw"));
    EXPECT_TRUE(first->Expect("[007]"));
    // The newer login is the one online: private lines reach it.
    auto other = Connect();
    other->Send("[000]{Guest}<>021");
    // The guest asked for "Guest" and is known as "Guest1", the name the private line below must
    // carry.
    ASSERT_TRUE(other->WaitForPrefix("[006]").has_value());
    other->Send(ToServer::PrivateChat("Stu", "Guest1", "hi"));
    EXPECT_TRUE(second->Expect("[101]{Stu}<Guest1>hi"));
}

TEST_F(LoginTest, NothingButALoginIsAnsweredBeforeIt) {
    AddAccount("Stu", 1, "pw");
    StartServer();
    auto c = Connect();
    c->Send("[209]0");
    c->Send("[100]00{Stu}hi");
    ASSERT_TRUE(c->LogIn("Stu", "pw"));
    EXPECT_TRUE(c->Expect("[011]1"));
    // The login is through and its answers are taken, so silence here means the two early requests
    // were dropped, not kept for later.
    EXPECT_EQ(c->Sync("Stu"), std::vector<std::string>{});
}

TEST_F(LoginTest, RequestsSentRightAfterTheLoginWaitForItsCheck) {
    AddAccount("Stu", 1, "pw");
    StartServer();
    auto c = Connect();
    // All three go out without waiting for an answer. The checks below follow the order sent,
    // which the server must keep while the password is being checked.
    c->Send(ToServer::Login("Stu", "pw", "021"));
    c->Send("[209]0");
    c->Send("[100]00{Stu}first words");
    EXPECT_TRUE(c->WaitForPrefix("[005]{Stu}").has_value());
    EXPECT_TRUE(c->WaitForPrefix("[200]00").has_value());
    EXPECT_TRUE(c->Expect("[100]00{Stu}(\xD1\xA7\xD4\xB1)<1>first words"));
    // After a refusal they are dropped.
    auto w = Connect();
    w->Send(ToServer::Login("Stu", "wrong", "021"));
    w->Send("[209]0");
    EXPECT_TRUE(w->Expect("[400]"));
    w->Send(ToServer::Logout("Stu"));
    // Once the link is closed nothing more can arrive, so the search below covers all the client
    // will ever get.
    EXPECT_TRUE(w->WaitClosed());
    // rfind from position 0 tests for a prefix: no text starting with "[2" means that the [209]
    // had no [200] in answer.
    EXPECT_TRUE(std::none_of(w->Received().begin(), w->Received().end(),
                             [](const std::string& t) { return t.rfind("[2", 0) == 0; }));
}

}  // namespace
