// The rights that follow from each level digit the server sends.
#include <gmock/gmock.h>

#include "core/protocol/UserLevel.h"

namespace {

// Runs every digit of the table through UserLevel::FromDigit and compares each right of the
// resulting level with its column. Teacher and administrator are separate roles here, not steps of
// one ladder: an administrator is no teacher, answers the roll call and needs permission to drive
// a board. Digits 6 and -1 must end up with the guest's rights.
TEST(UserLevel, RightsOfEachDigit) {
    struct Case {
        int digit;
        UserLevel level;
        bool registered, teacher, administrator, answers, addresses;
    } cases[] = {
        {0, UserLevel::Guest, false, false, false, false, false},
        {1, UserLevel::Student, true, false, false, true, false},
        {2, UserLevel::Member, true, false, false, true, false},
        {3, UserLevel::HonouredGuest, true, false, false, true, false},
        {4, UserLevel::Teacher, true, true, false, false, true},
        {5, UserLevel::Administrator, true, false, true, true, true},
        {6, UserLevel::Guest, false, false, false, false, false},
        {-1, UserLevel::Guest, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const UserLevel level = UserLevel::FromDigit(c.digit);
        EXPECT_EQ(level, c.level) << c.digit;
        EXPECT_EQ(level.IsRegistered(), c.registered) << c.digit;
        EXPECT_EQ(level.IsTeacher(), c.teacher) << c.digit;
        EXPECT_EQ(level.IsAdministrator(), c.administrator) << c.digit;
        EXPECT_EQ(level.AnswersRollCall(), c.answers) << c.digit;
        EXPECT_EQ(level.SeesAddresses(), c.addresses) << c.digit;
        // Moderating shares the addresses column, so a level that gains one of these two rights
        // without the other needs a column of its own.
        EXPECT_EQ(level.Moderates(), c.addresses) << c.digit;
        // Only a teacher drives a board it was not allowed to.
        EXPECT_TRUE(level.MayDriveBoard(true)) << c.digit;
        EXPECT_EQ(level.MayDriveBoard(false), c.teacher) << c.digit;
    }
    EXPECT_TRUE(UserLevel(UserLevel::Administrator).Outranks(UserLevel::Teacher));
    // Outranking is strict: equal levels do not outrank each other.
    EXPECT_FALSE(UserLevel(UserLevel::Teacher).Outranks(UserLevel::Teacher));
    // A default-constructed level stands below a student.
    EXPECT_FALSE(UserLevel().Outranks(UserLevel::Student));
}

}  // namespace
