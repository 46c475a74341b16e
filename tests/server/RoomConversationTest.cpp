// Rooms over loopback where the connections are part of it: the entry list as it reaches a
// client, a relay written to a crowd by several threads, a broken link; the rooms' rules
// themselves are checked against the core (ClassroomRoomsTest).
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

// Holds conversations between a running server and several clients and compares the relays they
// get, text for text. The three constants are what the server puts behind a user's name according
// to the account's level. A client logs in, enters a room with [209] and then sends requests; what
// must be refused is looked for in the texts that Sync returns. Two connections have no order
// between them, so a test waits for a relay or a Sync on one before it relies on the effect at
// another.
const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";
const std::string kGuest = "(\xB9\xFD\xBF\xCD)";

class RoomTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The number is the account's level, which comes back at the end of the entry lines, as 4
        // in "<->4" for Teach.
        AddAccount("Teach", 4, "pw");
        AddAccount("Stu", 1, "pw");
        AddAccount("Stu2", 2, "pw");
        AddAccount("Admin", 5, "pw");
    }
};

TEST_F(RoomTest, EntrantGetsThosePresentThenItselfThenTheBoard) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[202]000HH{Teach}");
    ASSERT_TRUE(t->Expect("[202]000HH{Teach}" + kTeacher));
    auto s = Connect();
    ASSERT_TRUE(s->LogIn("Stu", "pw"));
    s->Send("[209]0");
    // A student is shown "<->" where teachers and administrators are shown the address.
    EXPECT_TRUE(s->Expect("[211]00{Teach}" + kTeacher + "<->4"));
    EXPECT_TRUE(s->Expect("[209]00{Stu}" + kStudent + "<->1"));
    // Room 00, one move in the list, move 001 shown, then the move itself, 0HH.
    EXPECT_TRUE(s->Expect("[200]000010010HH"));
    // Outside a lesson a registered user may drive the classroom board, and is told so.
    EXPECT_TRUE(s->Expect("[312]00{Stu}"));
    EXPECT_TRUE(t->Expect("[209]00{Stu}" + kStudent + "<127.0.0.1>1"));
    // Those present are listed with their addresses to an administrator, as to teachers.
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[209]0");
    EXPECT_TRUE(admin->Expect("[211]00{Teach}" + kTeacher + "<127.0.0.1>4"));
    EXPECT_TRUE(admin->Expect("[211]00{Stu}" + kStudent + "<127.0.0.1>1"));
    EXPECT_TRUE(s->Expect("[209]00{Admin}(\xB9\xDC\xC0\xED\xD4\xB1)<->5"));
    s->Send("[210]0");
    EXPECT_TRUE(t->Expect("[210]00{Stu}" + kStudent));
}

TEST_F(RoomTest, LogoutAndDropAreAnnouncedDifferently) {
    StartServer();
    auto t = InClassroom("Teach");
    auto s = InClassroom("Stu");
    auto s2 = InClassroom("Stu2");
    s->Send("[001]{Stu}");
    EXPECT_TRUE(t->Expect("[010]{Stu}"));
    // A lost link is told with [009] and the role and also takes the user out of the room with
    // [210], whereas the logout above is told with [010] and the bare name.
    s2->Disconnect();
    EXPECT_TRUE(t->Expect("[009]{Stu2}(\xBB\xE1\xD4\xB1)"));
    EXPECT_TRUE(t->Expect("[210]00{Stu2}(\xBB\xE1\xD4\xB1)"));
}

TEST_F(RoomTest, AFullClassroomHearsEveryMoveInOrder) {
    // Enough guests that a relay is written by several threads at once.
    constexpr int kGuests = 300;
    // The guests and the teacher come from one address, so the limit per address has to lie above
    // 301.
    m_options.maxPerAddress = kGuests + 10;
    StartServer();
    auto t = InClassroom("Teach");
    std::vector<std::unique_ptr<ServerTestClient>> guests;
    for (int i = 0; i < kGuests; ++i) {
        guests.push_back(Connect());
        ASSERT_TRUE(guests.back()->LogIn("Guest", "")) << i;
        guests.back()->Send("[209]0");
        // A guest still on the way in when the first move is played would find it in the board
        // text instead of getting a relay, and the check below would fail.
        ASSERT_TRUE(guests.back()->WaitForPrefix("[200]00").has_value()) << i;
    }
    const std::string moves[] = {"000HH", "001HI", "000II"};
    // The three moves go out without waiting for a relay, so the server may take up the next while
    // the guests are still being sent the last.
    for (const std::string& m : moves) t->Send("[202]" + m + "{Teach}");
    for (int i = 0; i < kGuests; ++i)
        for (const std::string& m : moves)
            ASSERT_TRUE(guests[i]->Expect("[202]" + m + "{Teach}" + kTeacher)) << i << " " << m;
}

}  // namespace
