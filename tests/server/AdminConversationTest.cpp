// Administration over loopback where the store is part of it, each command with and without the
// rights; the rules themselves are checked against the core (ClassroomAdminTest).
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

// Only the accounts are prepared here; each test calls StartServer itself, and so can also stop
// the server and start it again on the same store.
class AdminTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        AddAccount("Teach", 4, "pw");
        // Has a password unlike the other accounts', so a test can tell its own password from a
        // shared one.
        AddAccount("Teach2", 4, "own");
        AddAccount("Ann", 1, "pw");
        AddAccount("Admin", 5, "pw");
    }
};

struct Command {
    std::string request;
    std::string answer;  // to an administrator
};
// GoogleTest finds this by argument-dependent lookup and prints the request in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Command& c, std::ostream* os) { *os << c.request; }

class AdminCommandTest : public AdminTest, public ::testing::WithParamInterface<Command> {};

TEST_P(AdminCommandTest, AnsweredForAnAdministratorOnly) {
    StartServer();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    auto t = Connect();
    ASSERT_TRUE(t->LogIn("Teach", "pw"));
    auto ann = Connect();
    ASSERT_TRUE(ann->LogIn("Ann", "pw"));
    // Takes what the logins left waiting, so that the empty results expected below speak only of
    // the command.
    ann->Sync("Ann");
    t->Sync("Teach");
    ann->Send(GetParam().request);
    t->Send(GetParam().request);
    EXPECT_EQ(ann->Sync("Ann"), std::vector<std::string>{});
    EXPECT_EQ(t->Sync("Teach"), std::vector<std::string>{});
    // The administrator goes last: a granted [318] can send [011] to the other clients, which
    // would upset their checks for silence.
    admin->Send(GetParam().request);
    EXPECT_TRUE(admin->Expect(GetParam().answer));
}

INSTANTIATE_TEST_SUITE_P(Commands, AdminCommandTest,
                         ::testing::Values(Command{"[317]", "[317]0000400000"},
                                           Command{"[318]2047", "[318]"}),
                         [](const ::testing::TestParamInfo<Command>& info) {
                             // The three digits after the bracket name the case, "[317]" giving
                             // Code317. Test names must be unique, so a second command with the
                             // same code would need another naming.
                             return "Code" + info.param.request.substr(1, 3);
                         });

TEST_F(AdminTest, OpenRoomsReachEveryoneAndBitZeroIsAlwaysSet) {
    StartServer();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    auto ann = Connect();
    ASSERT_TRUE(ann->LogIn("Ann", "pw"));
    // 6 is binary 110; with bit zero added the rooms are announced as 7.
    admin->Send("[318]6");
    EXPECT_TRUE(ann->Expect("[011]7"));
    admin->Send("[318]x");
    admin->Send("[318]");
    EXPECT_TRUE(std::none_of(
        ann->Untaken().begin(), ann->Untaken().end(),
        [](const std::string& t) { return t != "[011]7" && t.rfind("[011]", 0) == 0; }));
    // Kept for the next run.
    admin->Sync("Admin");
    // The Sync before this makes sure the requests were handled before the server goes. The new
    // one gets no [318], so the 7 Ann receives at login comes from what was stored.
    m_server.reset();
    StartServer();
    auto later = Connect();
    ASSERT_TRUE(later->LogIn("Ann", "pw"));
    EXPECT_TRUE(later->Expect("[011]7"));
}

TEST_F(AdminTest, TeacherPasswordReplacesTheTeachersOwn) {
    StartServer();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[319]shared");
    ASSERT_TRUE(admin->Expect("[319]"));
    auto own = Connect();
    // Sent by hand rather than through LogIn, because the expected answer is the refusal [400].
    own->Send(ToServer::Login("Teach2", "own", "021"));
    EXPECT_TRUE(own->Expect("[400]"));
    auto shared = Connect();
    EXPECT_TRUE(shared->LogIn("Teach2", "shared"));
    // Students keep their own passwords.
    auto ann = Connect();
    EXPECT_TRUE(ann->LogIn("Ann", "pw"));
}

TEST_F(AdminTest, AddressBlocksForTeachersAndAdministrators) {
    StartServer();
    auto t = Connect();
    ASSERT_TRUE(t->LogIn("Teach", "pw"));
    auto ann = Connect();
    ASSERT_TRUE(ann->LogIn("Ann", "pw"));
    ann->Sync("Ann");
    ann->Send("[500]");
    ann->Send("[501]10.0.0.1");
    EXPECT_EQ(ann->Sync("Ann"), std::vector<std::string>{});
    // The steps build on each other, so their order matters. [501] and [502] add to and remove
    // from the list in braces, [503] and [504] do the same for the one in angle brackets, and each
    // entry ends with "|". A refused entry is still answered, with both lists unchanged.
    const struct {
        std::string request, lists;
    } steps[] = {
        {"[500]", "[500]{}<>"},
        {"[501]10.0.0.1", "[500]{10.0.0.1|}<>"},
        {"[503]10.1.*", "[500]{10.0.0.1|}<10.1.*|>"},
        {"[503]*", "[500]{10.0.0.1|}<10.1.*|>"},                // everybody: refused
        {"[503]1.2.3.4' OR 1=1", "[500]{10.0.0.1|}<10.1.*|>"},  // not an address
        {"[502]10.0.0.1", "[500]{}<10.1.*|>"},
        {"[504]10.1.*", "[500]{}<>"},
    };
    for (const auto& s : steps) {
        t->Send(s.request);
        EXPECT_TRUE(t->Expect(s.lists)) << s.request;
    }
}

TEST_F(AdminTest, TemporaryBlocksEndWithTheLesson) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[300]");
    // The test's own clients come from this address, so the next login is refused with [401],
    // while the teacher's open connection goes on working.
    t->Send("[501]127.0.0.1");
    ASSERT_TRUE(t->Expect("[500]{127.0.0.1|}<>"));
    auto blocked = Connect();
    blocked->Send(ToServer::Login("Ann", "pw", "021"));
    EXPECT_TRUE(blocked->Expect("[401]"));
    t->Send("[306]");
    // Waiting for the lesson's end to come back ensures the block is lifted before the next login
    // is tried.
    ASSERT_TRUE(t->WaitForPrefix("[306]").has_value());
    auto after = Connect();
    EXPECT_TRUE(after->LogIn("Ann", "pw"));
}

}  // namespace
