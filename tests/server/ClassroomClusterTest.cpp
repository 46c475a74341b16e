// The classroom's rules on the nodes of a cluster, against three cores that every change
// reaches in the same order: each member hears its own node's effects, everything happens once,
// and every node holds the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CoreClassroom.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";

long CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

void ExpectSameState(CoreClassroom& room) {
    for (int i = 1; i < room.Nodes(); ++i)
        EXPECT_EQ(room.Node(i).State().Encode(), room.Node(0).State().Encode()) << "node " << i;
}

TEST(ClassroomCluster, MovesOnOneNodeReachTheMembersOnTheOthersInOrder) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    auto* bob = room.InClassroom("Bob", 1, 3);
    // Everyone sees everyone arrive, whatever node they came through.
    EXPECT_TRUE(t->Expect("[209]00{Bob}" + kStudent + "<10.0.0.1>1"));
    t->Sync();
    ann->Sync();
    const std::vector<std::string> moves = {"HH", "HI", "IJ", "GG", "JK"};
    for (const auto& mv : moves) t->Send("[202]000" + mv + "{Teach}");
    std::vector<std::string> relayed;
    for (const auto& mv : moves) relayed.push_back("[202]000" + mv + "{Teach}" + kTeacher);
    // Relayed once on each node: nobody hears a move twice.
    for (auto* c : {t, ann, bob}) EXPECT_EQ(c->Sync(), relayed);
    // The board of a newcomer on the third node is the one the moves made.
    auto* cat = room.LogIn("Cat", 1, 3);
    cat->Sync();
    cat->Send("[209]0");
    const auto shown = cat->Sync();
    for (const std::string& text :
         {"[211]00{Teach}" + kTeacher + "<->4", "[211]00{Ann}" + kStudent + "<->1",
          "[211]00{Bob}" + kStudent + "<->1", std::string("[200]000050050HH0HI0IJ0GG0JK")})
        EXPECT_EQ(CountOf(shown, text), 1) << text;
    // The record has each move once, from the node that took it.
    EXPECT_EQ(room.recordLines, relayed);
    ExpectSameState(room);
}

TEST(ClassroomCluster, ALessonStartedOnOneNodeHoldsForThoseEnteringOnAnother) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    t->Send("[300]");
    ASSERT_TRUE(ann->Expect("[300]Ann"));
    ASSERT_TRUE(ann->Expect("[304]"));
    // A teacher entering on the third node is told a lesson runs; a student may not drive.
    auto* t2 = room.InClassroom("Teach2", 4, 3);
    EXPECT_EQ(CountOf(t2->Received(), "[313]"), 1);
    auto* bob = room.InClassroom("Bob", 1, 3);
    EXPECT_FALSE(HasPrefix(bob->Received(), "[312]00{Bob}"));
    bob->Send("[202]000HH{Bob}");
    EXPECT_FALSE(HasPrefix(bob->Sync(), "[202]"));
    // Guests are kept out during a lesson on every node.
    EXPECT_EQ(room.Guest(2), nullptr);
    // The teacher on the first node hands Bob on the third the board; his moves then go round.
    t->Send("[301]00{Bob}");
    ASSERT_TRUE(bob->Expect("[301]00{Bob}"));
    bob->Send("[202]000HH{Bob}");
    EXPECT_TRUE(t->Expect("[202]000HH{Bob}" + kStudent));
    t->Send("[306]");
    EXPECT_TRUE(ann->Expect("[306]Ann"));
    EXPECT_TRUE(bob->Expect("[303]"));
    ExpectSameState(room);
}

TEST(ClassroomCluster, ALoginOnAnotherNodeTellsAndClosesTheOlderSession) {
    CoreClassroom room(3);
    auto* watcher = room.InClassroom("Teach", 4, 3);
    auto* first = room.InClassroom("Ann", 1, 1);
    watcher->Sync();
    auto* second = room.LogIn("Ann", 1, 2);
    EXPECT_TRUE(first->Expect("[007]"));
    EXPECT_TRUE(first->ClosedAfterGrace());
    EXPECT_TRUE(first->Refused());
    // The room lost the older session, without a broken link being announced.
    second->Send("[209]0");
    const auto seen = watcher->Sync();
    EXPECT_EQ(CountOf(seen, "[210]00{Ann}" + kStudent), 1);
    EXPECT_EQ(CountOf(seen, "[209]00{Ann}" + kStudent + "<10.0.0.1>1"), 1);
    EXPECT_FALSE(HasPrefix(seen, "[009]{Ann}"));
    EXPECT_FALSE(HasPrefix(seen, "[010]{Ann}"));
    // The newer session is the one that is online everywhere.
    watcher->Send("[101]{Ann}<Teach>hello");
    EXPECT_TRUE(second->Expect("[101]{Ann}<Teach>hello"));
    EXPECT_FALSE(first->WaitForPrefix("[101]").has_value());
    // The older connection's end, when it comes, takes nobody out.
    first->Disconnect();
    EXPECT_EQ(watcher->Sync(), std::vector<std::string>{"[101]{Ann}<Teach>hello"});
    ExpectSameState(room);
}

TEST(ClassroomCluster, ATeacherRemovesAStudentOnAnotherNode) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    auto* bob = room.InClassroom("Bob", 1, 3);
    t->Send("[307]00{Ann}");
    EXPECT_TRUE(ann->Expect("[307]00{Ann}"));
    EXPECT_TRUE(bob->Expect("[307]00{Ann}"));
    EXPECT_TRUE(bob->Expect("[210]00{Ann}" + kStudent));
    EXPECT_TRUE(ann->ClosedAfterGrace());
    // Gone everywhere: a private line to her is undelivered on every node.
    bob->Send("[101]{Ann}<Bob>still there?");
    EXPECT_TRUE(bob->Expect("[106]{Ann}<Bob>still there?"));
    ExpectSameState(room);
}

TEST(ClassroomCluster, PublicAndPrivateChatCrossNodes) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    auto* bob = room.LogIn("Bob", 1, 3);
    ann->Send("[100]00{Ann}good morning");
    EXPECT_TRUE(t->Expect("[100]00{Ann}" + kStudent + "<1>good morning"));
    EXPECT_TRUE(ann->Expect("[100]00{Ann}" + kStudent + "<1>good morning"));
    // Bob is not in the classroom: no public line for him.
    EXPECT_FALSE(HasPrefix(bob->Sync(), "[100]"));
    bob->Send("[101]{Teach}<Bob>a question");
    EXPECT_EQ(t->Sync(), std::vector<std::string>{"[101]{Teach}<Bob>a question"});
    EXPECT_EQ(bob->Sync(), std::vector<std::string>{"[101]{Teach}<Bob>a question"});
    t->Send("[104]{Bob}<Teach>");
    EXPECT_EQ(bob->Sync(), std::vector<std::string>{"[104]{Bob}<Teach>"});
    // To someone online nowhere, undelivered.
    ann->Send("[101]{Nobody}<Ann>hi");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{"[106]{Nobody}<Ann>hi"});
}

TEST(ClassroomCluster, ALostNodeTakesItsUsersOutOfTheRooms) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    auto* bob = room.InClassroom("Bob", 1, 2);
    auto* cat = room.InClassroom("Cat", 1, 3);
    t->Sync();
    cat->Sync();
    // Two nodes notice; the second report changes nothing.
    room.NodeLost(2);
    room.NodeLost(2);
    // Each room member hears of all of them in one piece.
    EXPECT_EQ(t->Sync(),
              (std::vector<std::string>{"[009]{Ann}" + kStudent, "[210]00{Ann}" + kStudent,
                                        "[009]{Bob}" + kStudent, "[210]00{Bob}" + kStudent}));
    EXPECT_EQ(cat->Sync().size(), 4u);
    EXPECT_EQ(room.Node(0).State().members.size(), 2u);
    // The lost node closes its own connections; their ends take nobody out a second time.
    ann->Disconnect();
    bob->Disconnect();
    EXPECT_EQ(t->Sync(), std::vector<std::string>{});
    // Ann comes back through another node.
    room.InClassroom("Ann", 1, 3);
    EXPECT_TRUE(t->Expect("[209]00{Ann}" + kStudent + "<10.0.0.1>1"));
    ExpectSameState(room);
}

TEST(ClassroomCluster, ANodeLostOnItselfKeepsItsMembersUntilTheirConnectionsEnd) {
    CoreClassroom room(2);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    t->Sync();
    room.NodeLost(2);
    EXPECT_EQ(t->Sync(),
              (std::vector<std::string>{"[009]{Ann}" + kStudent, "[210]00{Ann}" + kStudent}));
    // Node 2 waits for the end of its own connection; node 1 has forgotten her.
    EXPECT_NE(room.Node(1).Find(ann->Key()), nullptr);
    EXPECT_EQ(room.Node(0).Find(ann->Key()), nullptr);
    EXPECT_EQ(room.Node(1).Online("Ann"), nullptr);
}

TEST(ClassroomCluster, GuestNamesAreUniqueAcrossNodes) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    std::vector<CorePeer*> guests;
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) {
        guests.push_back(room.Guest(1 + i % 3));
        const auto own = guests.back()->WaitForPrefix("[006]");
        ASSERT_TRUE(own.has_value());
        names.push_back(*ProtocolMessage::Recognise(*own)->Brace());
    }
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 9u);
    // A guest's number is free again on every node once the guest has gone.
    guests[4]->Send("[209]0");
    ASSERT_TRUE(t->WaitForPrefix("[209]00{" + names[4] + "}").has_value());
    guests[4]->Disconnect();
    ASSERT_TRUE(t->WaitForPrefix("[009]{" + names[4] + "}").has_value());
    auto* again = room.Guest(3);
    EXPECT_TRUE(again->WaitForPrefix("[006]{" + names[4] + "}").has_value());
    // An account named like a guest holds its number too.
    room.LogIn("Guest10", 1, 2);
    EXPECT_TRUE(room.Guest(1)->WaitForPrefix("[006]{Guest11}").has_value());
    ExpectSameState(room);
}

TEST(ClassroomCluster, ARollCallEndsOnceThoughEveryNodesTimerFires) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    auto* bob = room.InClassroom("Bob", 1, 3);
    t->Send("[300]");
    t->Send("[305]");
    ASSERT_TRUE(bob->Expect("[305]"));
    bob->Send("[105]");
    room.FireTimers();  // each of the three nodes' timers
    EXPECT_EQ(CountOf(ann->Sync(), "[316]Bob"), 1);
    EXPECT_EQ(CountOf(t->Received(), "[316]Bob"), 1);
    EXPECT_EQ(CountOf(room.recordLines, "[316]Bob"), 1);
}

TEST(ClassroomCluster, AStudentAwayTooLongLosesTheCreditOnceThoughEveryNodesTimerFires) {
    CoreClassroom room(3);
    auto* t = room.InClassroom("Teach", 4, 1);
    auto* ann = room.InClassroom("Ann", 1, 2);
    auto* bob = room.InClassroom("Bob", 1, 3);
    t->Send("[300]");
    ASSERT_TRUE(bob->Expect("[300]Ann Bob"));
    bob->Send("[210]0");
    room.FireTimers();
    EXPECT_EQ(CountOf(ann->Sync(), "[008]{Bob}" + kStudent), 1);
    EXPECT_EQ(CountOf(bob->Sync(), "[008]{Bob}" + kStudent), 1);
    t->Send("[306]");
    EXPECT_TRUE(ann->Expect("[306]Ann"));
    ExpectSameState(room);
}

}  // namespace
