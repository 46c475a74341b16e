// What a login let through does in the classroom, against the core: guests' numbered names,
// the announcements of a newcomer, a newer login of the same account, leaving.
#include <gtest/gtest.h>

#include "CoreClassroom.h"

namespace {

const std::string kGuest = "(\xB9\xFD\xBF\xCD)";

TEST(ClassroomLogin, GuestsGetNumberedNamesUniqueWhileOnline) {
    CoreClassroom room;
    auto* a = room.Guest();
    EXPECT_EQ(a->Sync(), (std::vector<std::string>{"[006]{Guest1}" + kGuest + "<->0", "[011]1"}));
    auto* b = room.Guest();
    EXPECT_TRUE(b->WaitForPrefix("[006]{Guest2}").has_value());
    a->Send("[001]{Guest1}");
    EXPECT_TRUE(b->Expect("[010]{Guest1}"));
    auto* c = room.Guest();
    EXPECT_TRUE(c->WaitForPrefix("[006]{Guest1}").has_value());
    // A number freed in the middle is taken first, then counting goes on above the others.
    auto* d = room.Guest();
    EXPECT_TRUE(d->WaitForPrefix("[006]{Guest3}").has_value());
    b->Send("[001]{Guest2}");
    EXPECT_TRUE(c->Expect("[010]{Guest2}"));
    for (const char* name : {"Guest2", "Guest4"})
        EXPECT_TRUE(room.Guest()->WaitForPrefix(std::string("[006]{") + name + "}").has_value())
            << name;
}

TEST(ClassroomLogin, NewcomersAreAnnouncedWithTheirAddressOnlyToTeachers) {
    CoreClassroom room;
    auto* t = room.LogIn("Teach", 4);
    auto* admin = room.LogIn("Admin", 5);
    auto* g = room.Guest();
    for (auto* p : {t, admin, g}) p->Sync();
    auto* s = room.LogIn("Stu", 1);
    EXPECT_EQ(t->Sync(), std::vector<std::string>{"[005]{Stu}(\xD1\xA7\xD4\xB1)<10.0.0.1>1"});
    EXPECT_EQ(admin->Sync(), std::vector<std::string>{"[005]{Stu}(\xD1\xA7\xD4\xB1)<10.0.0.1>1"});
    EXPECT_EQ(g->Sync(), std::vector<std::string>{"[005]{Stu}(\xD1\xA7\xD4\xB1)<->1"});
    // The newcomer's own confirmation shows its address only to those who see addresses.
    EXPECT_EQ(s->Sync(), (std::vector<std::string>{"[005]{Stu}(\xD1\xA7\xD4\xB1)<->1", "[011]1"}));
    EXPECT_TRUE(room.LogIn("Teach2", 4)->Expect("[005]{Teach2}(\xBD\xCC\xCA\xA6)<10.0.0.1>4"));
}

TEST(ClassroomLogin, SecondLoginOfAnAccountTellsTheFirstClient) {
    CoreClassroom room;
    auto* first = room.InClassroom("Stu", 1);
    auto* other = room.Guest();
    other->Sync();
    first->Sync();
    auto* second = room.LogIn("Stu", 1);
    EXPECT_EQ(first->Sync(), std::vector<std::string>{"[007]"});
    EXPECT_TRUE(first->ClosedAfterGrace());
    // Nobody hears the first one leave; everyone hears the second arrive.
    EXPECT_EQ(other->Sync(), std::vector<std::string>{"[005]{Stu}(\xD1\xA7\xD4\xB1)<->1"});
    // The newer login is the one online: private lines reach it.
    other->Send("[101]{Stu}<Guest1>hi");
    EXPECT_TRUE(second->Expect("[101]{Stu}<Guest1>hi"));
    EXPECT_FALSE(first->WaitForPrefix("[101]").has_value());
}

TEST(ClassroomLogin, LogoutNamingSomeoneElseIsIgnored) {
    CoreClassroom room;
    auto* s = room.LogIn("Stu", 1);
    auto* o = room.LogIn("Other", 1);
    s->Sync();
    o->Send("[001]{Stu}");
    o->Send("[001]");
    EXPECT_FALSE(o->Closed());
    EXPECT_EQ(s->Sync(), std::vector<std::string>{});
    o->Send("[001]{Other}");
    EXPECT_TRUE(o->Closed());
    EXPECT_EQ(s->Sync(), std::vector<std::string>{"[010]{Other}"});
}

}  // namespace
