// Rooms, board relay and chat over loopback: entry lists, roles, who may drive a board, and
// requests that name someone else.
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";
const std::string kGuest = "(\xB9\xFD\xBF\xCD)";

bool Has(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

class RoomTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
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
    EXPECT_TRUE(s->Expect("[211]00{Teach}" + kTeacher + "<->4"));
    EXPECT_TRUE(s->Expect("[209]00{Stu}" + kStudent + "<->1"));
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

TEST_F(RoomTest, TeachersAndAdministratorsAreToldTheyMayDriveTheClassroomBoard) {
    StartServer();
    auto t = Connect();
    ASSERT_TRUE(t->LogIn("Teach", "pw"));
    t->Send("[209]0");
    EXPECT_TRUE(t->Expect("[312]00{Teach}"));
    t->Send("[300]");
    ASSERT_TRUE(t->WaitForPrefix("[300]").has_value());
    // During a lesson a student is not told, an administrator still is.
    auto s = Connect();
    ASSERT_TRUE(s->LogIn("Stu", "pw"));
    s->Send("[209]0");
    ASSERT_TRUE(s->WaitForPrefix("[200]00").has_value());
    for (const std::string& text : s->Sync("Stu")) EXPECT_NE(text.rfind("[312]", 0), 0u) << text;
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[209]0");
    EXPECT_TRUE(admin->Expect("[312]00{Admin}"));
}

TEST_F(RoomTest, GuestsEnterOnlyTheClassroomAndOpenSeminarRooms) {
    StartServer();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    auto g = Connect();
    g->Send("[000]{Guest}<>021");
    ASSERT_TRUE(g->WaitForPrefix("[006]").has_value());
    g->Send("[209]3");
    EXPECT_FALSE(Has(g->Sync("Guest1"), "[209]03"));
    admin->Send("[318]9");  // seminar room 3 open to the public
    EXPECT_TRUE(admin->Expect("[318]"));
    EXPECT_TRUE(g->Expect("[011]9"));
    g->Send("[209]3");
    EXPECT_TRUE(g->Expect("[209]03{Guest1}" + kGuest + "<->0"));
    EXPECT_TRUE(g->Expect("[200]03000000"));
    g->Send("[209]11");
    g->Send("[209]-1");
    g->Send("[209]x");
    EXPECT_FALSE(Has(g->Sync("Guest1"), "[2"));
}

TEST_F(RoomTest, BoardRequestsAreRelayedToTheRoomWithTheSendersRole) {
    StartServer();
    auto t = InClassroom("Teach");
    auto s = InClassroom("Stu");
    const struct {
        std::string request, relay;
    } cases[] = {
        {"[202]000HH{Teach}", "[202]000HH{Teach}" + kTeacher},
        {"[202]001II{Teach}", "[202]001II{Teach}" + kTeacher},
        {"[203]00{Teach}", "[203]00{Teach}" + kTeacher},
        {"[204]00{Teach}", "[204]00{Teach}" + kTeacher},
        {"[212]00002HHA{Teach}", "[212]00002HHA{Teach}" + kTeacher},
        {"[208]00001{Teach}", "[208]00001{Teach}" + kTeacher},
        {"[206]00{Teach}", "[206]00{Teach}" + kTeacher},
        {"[205]00{Teach}", "[205]00{Teach}" + kTeacher},
        {"[201]00{Teach}0020HH1II", "[201]00{Teach}" + kTeacher + "0020HH1II"},
        {"[207]00{Teach}", "[207]00{Teach}" + kTeacher},
        {"[100]00{Teach}hello {all}", "[100]00{Teach}" + kTeacher + "<4>hello {all}"},
    };
    for (const auto& c : cases) {
        t->Send(c.request);
        EXPECT_TRUE(t->Expect(c.relay)) << c.request;
        EXPECT_TRUE(s->Expect(c.relay)) << c.request;
    }
}

TEST_F(RoomTest, TheBoardSentToEntrantsFollowsTheRequests) {
    StartServer();
    auto t = InClassroom("Teach");
    for (const char* r : {"[202]000HH{Teach}", "[202]001II{Teach}", "[202]000JJ{Teach}",
                          "[212]00003KKB{Teach}", "[212]00001AAC{Teach}", "[203]00{Teach}"})
        t->Send(r);
    t->Send("[200]00");
    // Three moves, the second shown; the marks follow filler that keeps them on six-byte steps
    // from 3 x 2 bytes after the counts, the shown move's mark never first lost.
    EXPECT_TRUE(t->Expect("[200]000030020HH1II0JJ000003KKB001AAC"));
}

TEST_F(RoomTest, RequestsThatWouldBreakTheBoardAreNotRelayed) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[202]000HH{Teach}");
    ASSERT_TRUE(t->Expect("[202]000HH{Teach}" + kTeacher));
    for (const char* bad : {"[202]001HH{Teach}",  // occupied
                            "[202]002HH{Teach}", "[202]000PH{Teach}", "[202]000HH{Teach}x",
                            "[208]00226{Teach}", "[208]0000a{Teach}", "[212]00001HHa{Teach}",
                            "[201]00{Teach}0030HH1II",  // count and moves differ
                            "[201]00{Teach}0020HH1HH",  // a point twice
                            "[202]110AA{Teach}", "[200]11"})
        t->Send(bad);
    EXPECT_EQ(t->Sync("Teach"), std::vector<std::string>{});
}

TEST_F(RoomTest, TheSenderNamedInARequestMustBeTheSessionsUser) {
    StartServer();
    auto t = InClassroom("Teach");
    auto s = InClassroom("Stu");
    t->Sync("Teach");
    // Every request that names its sender, each naming the teacher or an administrator.
    for (const char* forged :
         {"[201]00{Teach}0010HH", "[202]000HH{Teach}", "[203]00{Teach}", "[204]00{Teach}",
          "[205]00{Teach}", "[206]00{Teach}", "[207]00{Teach}", "[208]00001{Teach}",
          "[212]00000HHA{Teach}", "[100]00{Teach}I am the teacher", "[101]{Teach}<Admin>forged",
          "[104]{Teach}<Admin>", "[001]{Teach}"})
        s->Send(forged);
    s->Sync("Stu");
    EXPECT_EQ(t->Sync("Teach"), std::vector<std::string>{});
}

TEST_F(RoomTest, ClassroomBoardDuringALessonOnlyForTeachersAndThoseAllowed) {
    StartServer();
    auto t = InClassroom("Teach");
    auto s = InClassroom("Stu");
    auto g = Connect();
    g->Send("[000]{Guest}<>021");
    ASSERT_TRUE(g->WaitForPrefix("[006]").has_value());
    g->Send("[209]0");
    ASSERT_TRUE(g->WaitForPrefix("[200]00").has_value());
    g->Send("[202]000AA{Guest1}");  // guests never drive the classroom board
    s->Send("[202]000BB{Stu}");     // students do outside a lesson
    EXPECT_TRUE(t->Expect("[202]000BB{Stu}" + kStudent));
    t->Send("[300]");
    EXPECT_TRUE(s->Expect("[304]"));
    s->Send("[202]001CC{Stu}");
    s->Sync("Stu");
    t->Send("[301]00{Stu}");
    EXPECT_TRUE(s->Expect("[301]00{Stu}"));
    s->Send("[202]001DD{Stu}");
    EXPECT_TRUE(t->Expect("[202]001DD{Stu}" + kStudent));
    t->Send("[302]00{Stu}");
    EXPECT_TRUE(s->Expect("[302]00{Stu}"));
    s->Send("[202]000EE{Stu}");
    s->Send("[301]00{Stu}");  // students cannot allow themselves
    s->Sync("Stu");
    const auto seen = t->Sync("Teach");
    EXPECT_FALSE(Has(seen, "[202]000AA")) << "guest";
    EXPECT_FALSE(Has(seen, "[202]001CC")) << "during the lesson";
    EXPECT_FALSE(Has(seen, "[202]000EE")) << "after [302]";
    EXPECT_FALSE(Has(seen, "[301]"));
}

TEST_F(RoomTest, SeminarRoomsLetRegisteredUsersDrive) {
    StartServer();
    auto s = Connect();
    ASSERT_TRUE(s->LogIn("Stu", "pw"));
    s->Send("[209]4");
    EXPECT_TRUE(s->Expect("[200]04000000"));
    EXPECT_TRUE(s->Expect("[312]04{Stu}"));
    s->Send("[202]040HH{Stu}");
    EXPECT_TRUE(s->Expect("[202]040HH{Stu}" + kStudent));
    // A room the user has not entered takes no requests.
    s->Send("[202]050HH{Stu}");
    s->Send("[100]05{Stu}hi");
    EXPECT_EQ(s->Sync("Stu"), std::vector<std::string>{});
}

TEST_F(RoomTest, PrivateChatIsDeliveredEchoedRefusedOrReturned) {
    StartServer();
    auto a = Connect();
    ASSERT_TRUE(a->LogIn("Stu", "pw"));
    auto b = Connect();
    ASSERT_TRUE(b->LogIn("Stu2", "pw"));
    a->Send("[101]{Stu2}<Stu>hello > there");
    EXPECT_TRUE(b->Expect("[101]{Stu2}<Stu>hello > there"));
    EXPECT_TRUE(a->Expect("[101]{Stu2}<Stu>hello > there"));
    b->Send("[104]{Stu}<Stu2>");
    EXPECT_TRUE(a->Expect("[104]{Stu}<Stu2>"));
    a->Send("[101]{Nobody}<Stu>anyone?");
    EXPECT_TRUE(a->Expect("[106]{Nobody}<Stu>anyone?"));
}

TEST_F(RoomTest, LogoutAndDropAreAnnouncedDifferently) {
    StartServer();
    auto t = InClassroom("Teach");
    auto s = InClassroom("Stu");
    auto s2 = InClassroom("Stu2");
    s->Send("[001]{Stu}");
    EXPECT_TRUE(t->Expect("[010]{Stu}"));
    s2->Disconnect();
    EXPECT_TRUE(t->Expect("[009]{Stu2}(\xBB\xE1\xD4\xB1)"));
    EXPECT_TRUE(t->Expect("[210]00{Stu2}(\xBB\xE1\xD4\xB1)"));
}

TEST_F(RoomTest, AFullClassroomHearsEveryMoveInOrder) {
    // Enough guests that a relay is written by several threads at once.
    constexpr int kGuests = 300;
    m_options.maxPerAddress = kGuests + 10;
    StartServer();
    auto t = InClassroom("Teach");
    std::vector<std::unique_ptr<ServerTestClient>> guests;
    for (int i = 0; i < kGuests; ++i) {
        guests.push_back(Connect());
        ASSERT_TRUE(guests.back()->LogIn("Guest", "")) << i;
        guests.back()->Send("[209]0");
        ASSERT_TRUE(guests.back()->WaitForPrefix("[200]00").has_value()) << i;
    }
    const std::string moves[] = {"000HH", "001HI", "000II"};
    for (const std::string& m : moves) t->Send("[202]" + m + "{Teach}");
    for (int i = 0; i < kGuests; ++i)
        for (const std::string& m : moves)
            ASSERT_TRUE(guests[i]->Expect("[202]" + m + "{Teach}" + kTeacher)) << i << " " << m;
}

}  // namespace
