// Moderation and administration against the core, each command with and without the rights.
#include <gtest/gtest.h>

#include "CoreClassroom.h"

namespace {

struct Command {
    std::string request;
    std::string answer;  // to an administrator
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Command; a failure then shows the request and not the bytes of the struct.
void PrintTo(const Command& c, std::ostream* os) { *os << c.request; }

class ClassroomAdminCommand : public ::testing::TestWithParam<Command> {};

TEST_P(ClassroomAdminCommand, AnsweredForAnAdministratorOnly) {
    CoreClassroom room;
    auto* admin = room.LogIn("Admin", 5);
    auto* t = room.LogIn("Teach", 4);
    auto* ann = room.LogIn("Ann", 1);
    for (auto* p : {admin, t, ann}) p->Sync();
    // The two without the right send and are read before the administrator sends: an accepted
    // [318] is broadcast as [011], which would spoil their empty lists.
    ann->Send(GetParam().request);
    t->Send(GetParam().request);
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
    EXPECT_EQ(t->Sync(), std::vector<std::string>{});
    admin->Send(GetParam().request);
    EXPECT_TRUE(admin->Expect(GetParam().answer));
    // Takes whatever the accepted change still sent, so that the empty list further down speaks of
    // the failed attempt alone.
    admin->Sync();
    // A change that could not be stored is not confirmed.
    room.storeFails = true;
    admin->Send(GetParam().request);
    EXPECT_EQ(admin->Sync(), std::vector<std::string>{});
    EXPECT_EQ(room.notStored, std::vector<std::string>{GetParam().request});
}

INSTANTIATE_TEST_SUITE_P(Commands, ClassroomAdminCommand,
                         ::testing::Values(Command{"[318]2047", "[318]"},
                                           Command{"[319]newpass", "[319]"},
                                           Command{"[320]Welcome", "[320]"}),
                         [](const ::testing::TestParamInfo<Command>& info) {
                             // Characters 1 to 3 are the code, so "[318]2047" runs as Code318.
                             // Test names must be unique within a suite, so a second command with
                             // the same code would need another naming rule.
                             return "Code" + info.param.request.substr(1, 3);
                         });

TEST(ClassroomAdmin, OpenRoomsReachEveryoneAndBitZeroIsAlwaysSet) {
    CoreClassroom room;
    auto* admin = room.LogIn("Admin", 5);
    auto* ann = room.LogIn("Ann", 1);
    ann->Sync();
    // 6 is binary 110; bit zero is added to it, and 111 goes out as 7.
    admin->Send("[318]6");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{"[011]7"});
    for (const char* bad : {"[318]x", "[318]", "[318]123456", "[318]-1"}) admin->Send(bad);
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
    EXPECT_EQ(room.Node(0).State().openMask, 7);
    // A newcomer is told.
    auto* bob = room.LogIn("Bob", 1);
    EXPECT_TRUE(bob->Expect("[011]7"));
}

TEST(ClassroomAdmin, SystemMessageGreetsThoseEnteringTheClassroom) {
    CoreClassroom room;
    auto* admin = room.LogIn("Admin", 5);
    admin->Send("[320]Class starts at nine");
    ASSERT_TRUE(admin->Expect("[320]"));
    auto* ann = room.LogIn("Ann", 1);
    ann->Send("[209]0");
    EXPECT_TRUE(ann->Expect("[002]{Class starts at nine}"));
    // Only the classroom greets.
    ann->Send("[209]2");
    EXPECT_FALSE(ann->WaitForPrefix("[002]").has_value());
}

TEST(ClassroomAdmin, WarningsAndRemovalsOnlyOfLowerLevels) {
    CoreClassroom room;
    auto* admin = room.InClassroom("Admin", 5);
    auto* t = room.InClassroom("Teach", 4);
    auto* ann = room.InClassroom("Ann", 1);
    auto* bob = room.LogIn("Bob", 1);  // not in the room
    for (auto* p : {admin, t, ann, bob}) p->Sync();
    // A target's level has to be below the sender's: 4 against 5, 4 against 4 and 1 against 4 are
    // all refused without an answer.
    t->Send("[308]00{Admin}");  // not above an administrator
    t->Send("[307]00{Teach}");  // nor oneself
    ann->Send("[308]00{Teach}");
    t->Send("[308]00{Nobody}");
    t->Send("[308]01{Ann}");  // not in that room itself
    EXPECT_EQ(admin->Sync(), std::vector<std::string>{});
    t->Send("[308]00{Ann}");
    // The exact list also shows that the refused [308]01{Ann} did not reach her.
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{"[308]00{Ann}"});
    EXPECT_EQ(admin->Sync(), std::vector<std::string>{"[308]00{Ann}"});
    // Someone outside the room is told too.
    t->Send("[308]00{Bob}");
    EXPECT_EQ(bob->Sync(), std::vector<std::string>{"[308]00{Bob}"});
    admin->Send("[307]00{Teach}");
    EXPECT_TRUE(t->Expect("[307]00{Teach}"));
    // Ann was last read before Bob's warning, so that comes first: the room hears a warning even
    // when its target is outside. Then come the removal, the room left and the session ended.
    EXPECT_EQ(ann->Sync(),
              (std::vector<std::string>{"[308]00{Bob}", "[307]00{Teach}",
                                        "[210]00{Teach}(\xBD\xCC\xCA\xA6)", "[010]{Teach}"}));
    // The removed client leaves by itself; after a while the server closes the link.
    EXPECT_TRUE(t->ClosedAfterGrace());
    EXPECT_EQ(room.Node(0).Online("Teach"), nullptr);
    t->Send("[100]00{Teach}still here?");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
}

TEST(ClassroomAdmin, AddressBlocksForTeachersAndAdministrators) {
    CoreClassroom room;
    auto* t = room.LogIn("Teach", 4);
    auto* ann = room.LogIn("Ann", 1);
    ann->Sync();
    t->Sync();
    ann->Send("[500]");
    ann->Send("[501]10.0.0.1");
    ann->Send("[503]10.0.0.1");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
    // The steps share one state and must run in this order. The braces hold what [501] adds and
    // [502] takes away, the angle brackets what [503] adds and [504] takes away.
    const struct {
        std::string request, lists;
    } steps[] = {
        {"[500]", "[500]{}<>"},
        {"[501]10.0.0.1", "[500]{10.0.0.1|}<>"},
        {"[501]*", "[500]{10.0.0.1|}<>"},
        {"[503]10.1.*", "[500]{10.0.0.1|}<10.1.*|>"},
        {"[503]*", "[500]{10.0.0.1|}<10.1.*|>"},                // everybody: refused
        {"[503]1.2.3.4' OR 1=1", "[500]{10.0.0.1|}<10.1.*|>"},  // not an address
        {"[502]10.0.0.1", "[500]{}<10.1.*|>"},
        {"[502]10.0.0.1", "[500]{}<10.1.*|>"},
        {"[504]10.1.*", "[500]{}<>"},
    };
    for (const auto& s : steps) {
        t->Send(s.request);
        EXPECT_EQ(t->Sync(), std::vector<std::string>{s.lists}) << s.request;
    }
    EXPECT_EQ(std::count_if(room.logs.begin(), room.logs.end(),
                            [](const std::string& l) {
                                return l.find("changed the blocks") != std::string::npos;
                            }),
              4);
}

}  // namespace
