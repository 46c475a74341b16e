// The rooms' rules against the core: entry lists, roles, who may drive a board, chat, and
// requests that name someone else. The same conversations as over TCP, without the sockets.
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreClassroom.h"

namespace {

// Role texts the core puts after a name. Requests carry the bare name in braces, so finding one of
// these in a relay shows that the core filled in the role.
const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";
const std::string kGuest = "(\xB9\xFD\xBF\xCD)";

// rfind with position 0 can match at the start alone, so a code quoted later in a text does not
// count. An empty list gives false.
bool Has(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

TEST(ClassroomRooms, EntrantGetsThosePresentThenItselfThenTheBoard) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    // A move made before the entry gives the entrant a board that is not empty: [200]000010010HH
    // reads as room 00, 001 moves, 001 shown, then the move 0HH.
    t->Send("[202]000HH{Teach}");
    ASSERT_TRUE(t->Expect("[202]000HH{Teach}" + kTeacher));
    auto* s = room.LogIn("Stu", 1);
    EXPECT_TRUE(s->Expect("[005]{Stu}" + kStudent + "<->1"));
    EXPECT_TRUE(s->Expect("[011]1"));
    s->Send("[209]0");
    // The order matters to a client: the members already there, the entrant's own entry, the
    // board, and last the word that it may drive. The exact list works because the login texts
    // were taken by the two Expect calls before.
    EXPECT_EQ(s->Sync(), (std::vector<std::string>{"[211]00{Teach}" + kTeacher + "<->4",
                                                   "[209]00{Stu}" + kStudent + "<->1",
                                                   "[200]000010010HH", "[312]00{Stu}"}));
    EXPECT_TRUE(t->Expect("[209]00{Stu}" + kStudent + "<10.0.0.1>1"));
    auto* admin = room.LogIn("Admin", 5);
    admin->Send("[209]0");
    // The same members are listed to a student with <-> in place of the address; what is shown
    // depends on who reads it.
    EXPECT_TRUE(admin->Expect("[211]00{Teach}" + kTeacher + "<10.0.0.1>4"));
    EXPECT_TRUE(admin->Expect("[211]00{Stu}" + kStudent + "<10.0.0.1>1"));
    EXPECT_TRUE(s->Expect("[209]00{Admin}(\xB9\xDC\xC0\xED\xD4\xB1)<->5"));
    // Entering again lists the room once more and shows the entrant present, to itself only.
    s->Send("[209]0");
    // Two equal expectations on purpose: each takes one text, so the line has to arrive twice,
    // once in the list of the room and once in place of the entry announcement.
    EXPECT_TRUE(s->Expect("[211]00{Stu}" + kStudent + "<->1"));
    EXPECT_TRUE(s->Expect("[211]00{Stu}" + kStudent + "<->1"));
    EXPECT_FALSE(Has(t->Sync(), "[209]00{Stu}"));
    s->Send("[210]0");
    EXPECT_TRUE(t->Expect("[210]00{Stu}" + kStudent));
}

TEST(ClassroomRooms, TeachersAndAdministratorsAreToldTheyMayDriveTheClassroomBoard) {
    CoreClassroom room;
    auto* t = room.LogIn("Teach", 4);
    t->Send("[209]0");
    EXPECT_TRUE(t->Expect("[312]00{Teach}"));
    t->Send("[300]");
    ASSERT_TRUE(t->WaitForPrefix("[300]").has_value());
    // During a lesson a student is not told, an administrator still is.
    auto* s = room.LogIn("Stu", 1);
    s->Send("[209]0");
    ASSERT_TRUE(s->WaitForPrefix("[200]00").has_value());
    // On entry [312] follows the board, so once [200] has been seen a [312] sent by mistake would
    // still turn up in this Sync.
    EXPECT_FALSE(Has(s->Sync(), "[312]"));
    auto* admin = room.LogIn("Admin", 5);
    admin->Send("[209]0");
    EXPECT_TRUE(admin->Expect("[312]00{Admin}"));
}

TEST(ClassroomRooms, GuestsEnterOnlyTheClassroomAndOpenSeminarRooms) {
    CoreClassroom room;
    auto* admin = room.LogIn("Admin", 5);
    auto* g = room.Guest();
    ASSERT_TRUE(g->Expect("[006]{Guest1}" + kGuest + "<->0"));
    g->Send("[209]3");
    EXPECT_FALSE(Has(g->Sync(), "[209]03"));
    // Bit n of the mask opens room n: 9 is binary 1001, which is the classroom and room 3.
    admin->Send("[318]9");  // seminar room 3 open to the public
    EXPECT_TRUE(admin->Expect("[318]"));
    EXPECT_TRUE(g->Expect("[011]9"));
    g->Send("[209]3");
    EXPECT_TRUE(g->Expect("[209]03{Guest1}" + kGuest + "<->0"));
    EXPECT_TRUE(g->Expect("[200]03000000"));
    for (const char* bad : {"[209]11", "[209]-1", "[209]x", "[209]", "[209]003", "[209] 1"})
        g->Send(bad);
    // The short prefix covers [200], [209] and [211] together: a refused entry gives neither a
    // list, nor an announcement, nor a board.
    EXPECT_FALSE(Has(g->Sync(), "[2"));
}

TEST(ClassroomRooms, BoardRequestsAreRelayedToTheRoomWithTheSendersRole) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* s = room.InClassroom("Stu", 1);
    t->Sync();
    // One conversation on one board, so each request meets what the earlier ones left. Mostly the
    // role is appended at the end; [201] has it between the name and the board, and [100] adds the
    // level as well.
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
        // The sender hears its own request back in the same form as the others, and just once.
        EXPECT_EQ(t->Sync(), std::vector<std::string>{c.relay}) << c.request;
        EXPECT_EQ(s->Sync(), std::vector<std::string>{c.relay}) << c.request;
    }
    // Each of them in the day's record, with the board before it.
    EXPECT_EQ(room.recordLines.size(), std::size(cases));
    // Index 1 is the second request, [202]001II. The board kept with it holds the first move
    // alone, so the copy is taken before the change is applied.
    EXPECT_EQ(room.recordBefore[1].MoveText(), "0HH");
}

TEST(ClassroomRooms, TheBoardSentToEntrantsFollowsTheRequests) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    // The moves HH, II and JJ are followed by two marks, on moves 3 and 1; [203] then steps the
    // shown position back from 3 to 2 without dropping the third move.
    for (const char* r : {"[202]000HH{Teach}", "[202]001II{Teach}", "[202]000JJ{Teach}",
                          "[212]00003KKB{Teach}", "[212]00001AAC{Teach}", "[203]00{Teach}"})
        t->Send(r);
    t->Sync();
    // The answer splits into 00, 003, 002, the nine bytes 0HH1II0JJ, the filler 000 and the marks
    // 003KKB and 001AAC. Nine bytes and three of filler make twelve, a multiple of six.
    t->Send("[200]00");
    // Three moves, the second shown; the marks follow filler that keeps them on six-byte steps
    // from 3 x 2 bytes after the counts, the shown move's mark never first lost.
    EXPECT_EQ(t->Sync(), std::vector<std::string>{"[200]000030020HH1II0JJ000003KKB001AAC"});
}

TEST(ClassroomRooms, RequestsThatWouldBreakTheBoardAreNotRelayed) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    t->Send("[202]000HH{Teach}");
    ASSERT_TRUE(t->Expect("[202]000HH{Teach}" + kTeacher));
    // The first case needs the accepted move on HH. The others carry wrong values, trailing bytes,
    // a room that was not entered or too little text; none gets even an error in reply.
    for (const char* bad : {"[202]001HH{Teach}",  // occupied
                            "[202]002HH{Teach}", "[202]000PH{Teach}", "[202]000HH{Teach}x",
                            "[208]00226{Teach}", "[208]0000a{Teach}", "[212]00001HHa{Teach}",
                            "[201]00{Teach}0030HH1II",  // count and moves differ
                            "[201]00{Teach}0020HH1HH",  // a point twice
                            "[202]110AA{Teach}", "[200]11", "[200]00x", "[203]00{Teach}x",
                            "[202]00", "[201]00{Teach}00"})
        t->Send(bad);
    EXPECT_EQ(t->Sync(), std::vector<std::string>{});
    // The one line is the accepted opening move; a refused request must not reach the record
    // either.
    EXPECT_EQ(room.recordLines.size(), 1u);
}

// The sender stands in braces in most requests, but in angle brackets in [101] and [104], where
// the braces name the partner. Both places have to be compared with the session's own user.
TEST(ClassroomRooms, TheSenderNamedInARequestMustBeTheSessionsUser) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* s = room.InClassroom("Stu", 1);
    t->Sync();
    // Every request that names its sender, each naming the teacher or an administrator.
    for (const char* forged :
         {"[201]00{Teach}0010HH", "[202]000HH{Teach}", "[203]00{Teach}", "[204]00{Teach}",
          "[205]00{Teach}", "[206]00{Teach}", "[207]00{Teach}", "[208]00001{Teach}",
          "[212]00000HHA{Teach}", "[100]00{Teach}I am the teacher", "[101]{Teach}<Admin>forged",
          "[104]{Teach}<Admin>", "[001]{Teach}"})
        s->Send(forged);
    EXPECT_EQ(s->Sync(), std::vector<std::string>{});
    EXPECT_EQ(t->Sync(), std::vector<std::string>{});
    // The forged [001]{Teach} must not end the session that sent it either.
    EXPECT_FALSE(s->Closed());
}

TEST(ClassroomRooms, ClassroomBoardDuringALessonOnlyForTeachersAndThoseAllowed) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* s = room.InClassroom("Stu", 1);
    auto* g = room.Guest();
    g->Send("[209]0");
    // The attempts expected to fail use the points AA, CC and EE, so a relay that slips through
    // tells at which stage it did.
    g->Send("[202]000AA{Guest1}");  // guests never drive the classroom board
    s->Send("[202]000BB{Stu}");     // students do outside a lesson
    EXPECT_TRUE(t->Expect("[202]000BB{Stu}" + kStudent));
    t->Send("[300]");
    EXPECT_TRUE(s->Expect("[304]"));
    s->Send("[202]001CC{Stu}");
    t->Send("[301]00{Stu}");
    EXPECT_TRUE(s->Expect("[301]00{Stu}"));
    s->Send("[202]001DD{Stu}");
    EXPECT_TRUE(t->Expect("[202]001DD{Stu}" + kStudent));
    t->Send("[302]00{Stu}");
    EXPECT_TRUE(s->Expect("[302]00{Stu}"));
    s->Send("[202]000EE{Stu}");
    s->Send("[301]00{Stu}");  // students cannot allow themselves
    const auto seen = t->Sync();
    EXPECT_FALSE(Has(seen, "[202]000AA")) << "guest";
    EXPECT_FALSE(Has(seen, "[202]001CC")) << "during the lesson";
    EXPECT_FALSE(Has(seen, "[202]000EE")) << "after [302]";
    EXPECT_FALSE(Has(seen, "[301]"));
    // Malformed permissions change nothing.
    for (const char* bad : {"[301]01{Stu}", "[301]00{}", "[301]00{Stu}x", "[301]00Stu"})
        t->Send(bad);
    EXPECT_EQ(t->Sync(), std::vector<std::string>{});
}

TEST(ClassroomRooms, SeminarRoomsLetRegisteredUsersDrive) {
    CoreClassroom room;
    auto* s = room.LogIn("Stu", 1);
    s->Sync();
    s->Send("[209]4");
    EXPECT_TRUE(s->Expect("[200]04000000"));
    EXPECT_TRUE(s->Expect("[312]04{Stu}"));
    s->Send("[202]040HH{Stu}");
    // In 040HH the first two digits are the room, 04, and 0HH is the move.
    EXPECT_TRUE(s->Expect("[202]040HH{Stu}" + kStudent));
    // A room the user has not entered takes no requests.
    s->Send("[202]050HH{Stu}");
    s->Send("[100]05{Stu}hi");
    s->Send("[200]05");
    s->Send("[210]05");
    // Moving, chatting, asking for the board and leaving are all silent for a room not entered.
    EXPECT_EQ(s->Sync(), std::vector<std::string>{});
    // Seminar moves are not recorded.
    EXPECT_TRUE(room.recordLines.empty());
}

TEST(ClassroomRooms, PrivateChatIsDeliveredEchoedRefusedOrReturned) {
    CoreClassroom room;
    auto* a = room.LogIn("Stu", 1);
    auto* b = room.LogIn("Stu2", 2);
    a->Sync();
    b->Sync();
    // The > inside the text must survive: the sender's name ends at the first one, and the rest is
    // the message as typed.
    a->Send("[101]{Stu2}<Stu>hello > there");
    EXPECT_EQ(b->Sync(), std::vector<std::string>{"[101]{Stu2}<Stu>hello > there"});
    EXPECT_EQ(a->Sync(), std::vector<std::string>{"[101]{Stu2}<Stu>hello > there"});
    b->Send("[104]{Stu}<Stu2>");
    EXPECT_EQ(a->Sync(), std::vector<std::string>{"[104]{Stu}<Stu2>"});
    a->Send("[101]{Nobody}<Stu>anyone?");
    // An undelivered line comes back to its sender with the code changed from 101 to 106 and the
    // rest untouched.
    EXPECT_EQ(a->Sync(), std::vector<std::string>{"[106]{Nobody}<Stu>anyone?"});
    // To oneself once; empty lines and partners are nothing.
    a->Send("[101]{Stu}<Stu>me");
    // Delivery and echo would make two copies here; the sender gets one.
    EXPECT_EQ(a->Sync(), std::vector<std::string>{"[101]{Stu}<Stu>me"});
    for (const char* bad : {"[101]{Stu2}<Stu>", "[101]{}<Stu>x", "[104]{}<Stu>", "[101]{Stu2}x"})
        a->Send(bad);
    EXPECT_EQ(a->Sync(), std::vector<std::string>{});
    // Stu2 was last read before sending [104], so the empty list also shows that a [104] is not
    // echoed to its sender.
    EXPECT_EQ(b->Sync(), std::vector<std::string>{});
}

TEST(ClassroomRooms, LogoutAndDropAreAnnouncedDifferently) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* s = room.InClassroom("Stu", 1);
    auto* s2 = room.InClassroom("Stu2", 2);
    t->Sync();
    s->Send("[001]{Stu}");
    EXPECT_TRUE(s->Closed());
    // A logout closes the link at once, unlike a removal or a newer login, where the server waits
    // for the client before closing.
    EXPECT_FALSE(s->ClosedAfterGrace());
    EXPECT_EQ(t->Sync(), (std::vector<std::string>{"[210]00{Stu}" + kStudent, "[010]{Stu}"}));
    s2->Disconnect();
    // A drop is announced before the room is left, a logout after it; and [009] carries the role
    // while [010] has the name alone.
    EXPECT_EQ(t->Sync(), (std::vector<std::string>{"[009]{Stu2}(\xBB\xE1\xD4\xB1)",
                                                   "[210]00{Stu2}(\xBB\xE1\xD4\xB1)"}));
    EXPECT_EQ(room.Node(0).Online("Stu"), nullptr);
    EXPECT_EQ(room.Node(0).Find(s2->Key()), nullptr);
}

}  // namespace

namespace {

TEST(ClassroomRooms, EveryChangedBoardIsKeptAndABoardReadBackIsTheSame) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    // Entering room 4 does not leave the classroom: the requests below go to both rooms from one
    // session.
    t->Send("[209]4");
    // Four of these change a board: the first move, the mark and [203] in room 0, and the move in
    // room 4. Each is kept as it happens, which gives 0, 0, 4, 0.
    for (const char* r : {"[202]000HH{Teach}", "[202]000HH{Teach}", "[212]00001HHA{Teach}",
                          "[202]040AA{Teach}", "[200]00", "[100]00{Teach}hi", "[203]00{Teach}"})
        t->Send(r);
    // The refused move, the board's copy and the chat change no board.
    EXPECT_EQ(room.keptBoards, (std::vector<int>{0, 0, 4, 0}));
    // A separate core that has seen none of the requests, so equal boards can come from the bytes
    // alone.
    Classroom later;
    for (int r : {0, 4}) ASSERT_TRUE(later.LoadBoard(r, room.Node(0).BoardBytes(r)));
    EXPECT_TRUE(later.Board(0) == room.Node(0).Board(0));
    EXPECT_TRUE(later.Board(4) == room.Node(0).Board(4));
    // Bytes that are no board change nothing.
    const std::string bytes = room.Node(0).BoardBytes(0);
    // One byte short, one byte too many, and a room number without a board.
    EXPECT_FALSE(later.LoadBoard(4, bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(later.LoadBoard(4, bytes + "x"));
    EXPECT_FALSE(later.LoadBoard(11, bytes));
    // The bytes offered belong to the board of room 0, so even a partly applied load would make
    // room 4 differ here.
    EXPECT_TRUE(later.Board(4) == room.Node(0).Board(4));
}

}  // namespace
