// The lesson's rules against the core: start with the students present, roll call, absence,
// credits, board permission, and who may run them. The times run out when the test says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "CoreClassroom.h"

namespace {

long CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

TEST(ClassroomLesson, LessonWithRollCallAbsenceAndCredits) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* ann = room.InClassroom("Ann", 1);
    auto* bob = room.InClassroom("Bob", 2);
    ann->Sync();
    t->Send("[300]");
    EXPECT_EQ(ann->Sync(), (std::vector<std::string>{"[300]Ann Bob", "[304]"}));
    // A teacher arriving now learns that a lesson runs; a late student is not on time.
    auto* t2 = room.InClassroom("Teach2", 4);
    EXPECT_EQ(CountOf(t2->Received(), "[313]"), 1);
    auto* cat = room.InClassroom("Cat", 3);

    // Bob leaves and stays away: he loses the credit, and the classroom is told.
    bob->Send("[210]0");
    room.FireTimers();
    EXPECT_TRUE(t->Expect("[008]{Bob}(\xBB\xE1\xD4\xB1)"));
    EXPECT_TRUE(bob->Expect("[008]{Bob}(\xBB\xE1\xD4\xB1)"));

    t->Send("[305]");
    EXPECT_TRUE(cat->Expect("[305]"));
    t->Send("[305]");  // one roll call at a time
    cat->Send("[105]");
    cat->Send("[105]");  // one answer counts once
    t->Send("[105]");    // the teacher is not called
    EXPECT_EQ(t->Sync(), (std::vector<std::string>{"[305]", "[105]{Cat}"}));
    room.FireTimers();
    EXPECT_EQ(t->Sync(), std::vector<std::string>{"[316]Cat"});
    t->Send("[306]");
    for (const char* text : {"[305]", "[105]{Cat}", "[316]Cat", "[306]Ann Cat", "[303]"})
        EXPECT_TRUE(ann->Expect(text)) << text;
    // The lists are the day's record.
    EXPECT_EQ(room.recordLines, (std::vector<std::string>{"[316]Cat", "[306]Ann Cat"}));

    // Afterwards an administrator may see the last list again; nobody else.
    auto* admin = room.LogIn("Admin", 5);
    admin->Sync();
    admin->Send("[306]");
    EXPECT_EQ(admin->Sync(), std::vector<std::string>{"[306]Ann Cat"});
    ann->Sync();
    ann->Send("[306]");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
}

TEST(ClassroomLesson, AnEndingLessonEndsItsRollCallFirst) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* ann = room.InClassroom("Ann", 1);
    t->Send("[300]");
    t->Send("[305]");
    ann->Send("[105]");
    t->Sync();
    t->Send("[306]");
    EXPECT_EQ(t->Sync(), (std::vector<std::string>{"[316]Ann", "[306]Ann", "[303]"}));
    // The roll call's time running out later changes nothing.
    room.FireTimers();
    EXPECT_EQ(t->Sync(), std::vector<std::string>{});
}

TEST(ClassroomLesson, AStudentBackWithinTheLimitKeepsTheCredit) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* ann = room.InClassroom("Ann", 1);
    t->Send("[300]");
    ASSERT_TRUE(ann->Expect("[300]Ann"));
    ann->Disconnect();
    ASSERT_TRUE(t->Expect("[009]{Ann}(\xD1\xA7\xD4\xB1)"));
    room.InClassroom("Ann", 1);
    room.FireTimers();
    t->Sync();
    t->Send("[306]");
    EXPECT_TRUE(t->Expect("[306]Ann"));
    EXPECT_FALSE(t->WaitForPrefix("[008]").has_value());
}

TEST(ClassroomLesson, AStudentAwayTwiceIsTimedFromTheLastAbsence) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* ann = room.InClassroom("Ann", 1);
    t->Send("[300]");
    ann->Send("[210]0");
    ann->Send("[209]0");
    ann->Send("[210]0");
    t->Sync();
    // The first absence's time finds a later one running: only that one costs the credit.
    room.FireTimers();
    EXPECT_EQ(CountOf(t->Sync(), "[008]{Ann}(\xD1\xA7\xD4\xB1)"), 1);
    t->Send("[306]");
    EXPECT_TRUE(t->Expect("[306]"));
}

TEST(ClassroomLesson, LessonCommandsNeedATeacherInTheClassroom) {
    CoreClassroom room;
    auto* ann = room.InClassroom("Ann", 1);
    auto* admin = room.InClassroom("Admin", 5);
    auto* t = room.LogIn("Teach", 4);
    ann->Sync();
    ann->Send("[300]");
    admin->Send("[300]");
    t->Send("[300]");  // not in the classroom
    ann->Send("[305]");
    ann->Send("[300]x");
    t->Send("[305]");
    t->Send("[306]");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
    EXPECT_FALSE(room.Node(0).LessonActive());
    // A teacher in the classroom starts one; starting again is answered with [313].
    t->Send("[209]0");
    t->Sync();
    t->Send("[300]");
    t->Send("[300]");
    EXPECT_EQ(t->Sync(), (std::vector<std::string>{"[300]Ann", "[304]", "[313]"}));
    // Guests stay out while it runs.
    EXPECT_EQ(room.Guest(), nullptr);
}

TEST(ClassroomLesson, PermissionsAndTemporaryBlocksEndWithTheLesson) {
    CoreClassroom room;
    auto* t = room.InClassroom("Teach", 4);
    auto* ann = room.InClassroom("Ann", 1);
    t->Send("[300]");
    t->Send("[301]00{Ann}");
    t->Send("[501]10.9.*");
    EXPECT_TRUE(room.Node(0).TemporarilyBlocked("10.9.1.1"));
    t->Send("[306]");
    EXPECT_FALSE(room.Node(0).TemporarilyBlocked("10.9.1.1"));
    // The next lesson starts with the board the teachers' again.
    t->Send("[300]");
    ann->Sync();
    ann->Send("[202]000HH{Ann}");
    EXPECT_EQ(ann->Sync(), std::vector<std::string>{});
    // Outside a lesson a registered user drives.
    t->Send("[306]");
    ann->Send("[202]000HH{Ann}");
    EXPECT_TRUE(ann->WaitForPrefix("[202]000HH{Ann}").has_value());
}

}  // namespace
