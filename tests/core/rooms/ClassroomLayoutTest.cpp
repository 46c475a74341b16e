// Room page layout: the three arrangements on a few client sizes, the capped bottom row and the
// user list's columns.
#include <gmock/gmock.h>

#include "core/rooms/ClassroomLayout.h"

namespace {

TEST(ClassroomLayout, KindFollowsPageLevelAndRoom) {
    EXPECT_EQ(ClassroomLayoutKindOf(UserLevel::FromDigit(4), 0), ClassroomLayoutKind::Teacher);
    EXPECT_EQ(ClassroomLayoutKindOf(UserLevel::FromDigit(5), 0),
              ClassroomLayoutKind::Administrator);
    for (int level : {0, 1, 2, 3, 6}) {
        EXPECT_EQ(ClassroomLayoutKindOf(UserLevel::FromDigit(level), 0), ClassroomLayoutKind::Plain)
            << level;
    }
    for (int level : {0, 4, 5}) {
        EXPECT_EQ(ClassroomLayoutKindOf(UserLevel::FromDigit(level), 3), ClassroomLayoutKind::Plain)
            << level;
    }
}

// 1000 x 700: cell 42, L 32, T 7, R 968; b = (635 - 65) / 14 = 40, just at the cap.
TEST(ClassroomLayout, StudentPageAt1000x700) {
    const ClassroomLayout l = ComputeClassroomLayout(1000, 700, UserLevel::FromDigit(1), 0);
    EXPECT_EQ(l.kind, ClassroomLayoutKind::Plain);
    EXPECT_EQ(l.cell, 42);
    EXPECT_EQ(l.boardLeft, 32);
    EXPECT_EQ(l.boardTop, 7);
    EXPECT_EQ(l.switches.sound, (PixelRect{683, 10, 60, 30}));
    EXPECT_EQ(l.switches.bitmap, (PixelRect{893, 10, 80, 30}));
    EXPECT_EQ(l.switches.moveControl, (PixelRect{673, 45, 100, 30}));
    EXPECT_EQ(l.switches.analysis, (PixelRect{888, 45, 100, 30}));
    EXPECT_EQ(l.chatInput, (PixelRect{673, 630, 260, 60}));
    EXPECT_EQ(l.send, (PixelRect{938, 597, 50, 27}));
    EXPECT_EQ(l.leave, (PixelRect{938, 663, 50, 27}));
    EXPECT_EQ(l.answer, (PixelRect{32 + 210, 7 + 252, 210, 126}));
    // h = (700 - 160) / 2 = 270.
    EXPECT_EQ(l.userList, (PixelRect{673, 80, 315, 270}));
    EXPECT_EQ(l.chatView, (PixelRect{673, 355, 315, 270}));
    EXPECT_FALSE(l.startShown || l.rollCallShown || l.endShown || l.downloadShown);

    EXPECT_EQ(l.first, (PixelRect{32, 670, 40, 25}));
    EXPECT_EQ(l.back, (PixelRect{77, 670, 40, 25}));
    EXPECT_EQ(l.jump, (PixelRect{32 + 180, 670, 40, 25}));
    EXPECT_EQ(l.jumpField, (PixelRect{32 + 225, 670, 55, 25}));
    EXPECT_EQ(l.refresh, (PixelRect{77 + 240, 670, 75, 25}));
    EXPECT_EQ(l.clear, (PixelRect{77 + 480, 670, 75, 25}));
}

// A wide page (full HD): the column grows by what the board does not need (here its most, 320)
// and the board moves left to make room; the chat, the list and the input grow with it, what
// stands at the column's right end stays there, and the gap to the board stays 10 pixels.
TEST(ClassroomLayout, AWidePageWidensTheChatAndTheUserList) {
    // a = 935, b = 1565, cell 62, spare 635, L = (635 - 320) / 2 + 25 = 182, R = 1738.
    const ClassroomLayout l = ComputeClassroomLayout(1920, 1000, UserLevel::FromDigit(4), 0);
    EXPECT_EQ(l.cell, 62);
    EXPECT_EQ(l.boardLeft, 182);
    const int left = 1738 - 295 - 320;
    EXPECT_NEAR(left - (l.boardLeft + 15 * l.cell), 10, 1);
    EXPECT_EQ(l.userList, (PixelRect{left, 115, 635, 402}));
    EXPECT_EQ(l.chatView.left, left);
    EXPECT_EQ(l.chatView.width, 635);
    EXPECT_EQ(l.chatInput, (PixelRect{left, 930, 580, 60}));
    EXPECT_EQ(l.leave, (PixelRect{1708, 963, 50, 27}));
    EXPECT_EQ(l.start, (PixelRect{left, 80, 100, 30}));
    EXPECT_EQ(l.end, (PixelRect{1658, 80, 100, 30}));
    EXPECT_EQ(l.switches.moveControl, (PixelRect{left, 45, 100, 30}));
    EXPECT_EQ(l.switches.analysis, (PixelRect{1658, 45, 100, 30}));
    // The offline bar spans the wider list.
    EXPECT_EQ(ComputeClassroomLayout(1920, 1000, UserLevel::FromDigit(4), 0, true).offlineBar,
              (PixelRect{left, 115, 635, 28}));
    // Just past the classic size nothing changes: 200 pixels of room stay margin.
    EXPECT_EQ(ComputeClassroomLayout(1120, 700, UserLevel::FromDigit(1), 0).userList.width, 315);
}

TEST(ClassroomLayout, TeacherAndAdministratorInTheClassroom) {
    const ClassroomLayout t = ComputeClassroomLayout(1000, 700, UserLevel::FromDigit(4), 0);
    EXPECT_TRUE(t.startShown && t.rollCallShown && t.endShown);
    EXPECT_FALSE(t.downloadShown);
    EXPECT_EQ(t.start, (PixelRect{673, 80, 100, 30}));
    EXPECT_EQ(t.rollCall, (PixelRect{780, 80, 100, 30}));
    EXPECT_EQ(t.end, (PixelRect{888, 80, 100, 30}));
    // h = (700 - 195) / 2 = 252.
    EXPECT_EQ(t.userList, (PixelRect{673, 115, 315, 252}));
    EXPECT_EQ(t.chatView, (PixelRect{673, 372, 315, 253}));

    const ClassroomLayout a = ComputeClassroomLayout(1000, 700, UserLevel::FromDigit(5), 0);
    EXPECT_FALSE(a.startShown || a.rollCallShown);
    EXPECT_TRUE(a.endShown && a.downloadShown);
    EXPECT_EQ(a.end, (PixelRect{673, 80, 150, 30}));
    EXPECT_EQ(a.download, (PixelRect{838, 80, 150, 30}));
    EXPECT_EQ(a.userList, t.userList);

    // A teacher in a seminar room gets the plain arrangement.
    const ClassroomLayout s = ComputeClassroomLayout(1000, 700, UserLevel::FromDigit(4), 2);
    EXPECT_EQ(s.kind, ClassroomLayoutKind::Plain);
    EXPECT_FALSE(s.startShown);
    EXPECT_EQ(s.userList, (PixelRect{673, 80, 315, 270}));
}

TEST(ClassroomLayout, BottomRowAboveTheCapIsShiftedAndKeeps40) {
    // 1200 x 800: L 80, b = (735 - 65) / 14 = 47, so x0 = 80 + 5 * 47 - 200 = 115.
    const ClassroomLayout l = ComputeClassroomLayout(1200, 800, UserLevel::FromDigit(1), 0);
    EXPECT_EQ(l.first, (PixelRect{115, 770, 40, 25}));
    EXPECT_EQ(l.last, (PixelRect{115 + 135, 770, 40, 25}));
    EXPECT_EQ(l.jumpField, (PixelRect{115 + 225, 770, 55, 25}));
    EXPECT_EQ(l.clear, (PixelRect{160 + 480, 770, 75, 25}));
}

TEST(ClassroomLayout, BottomRowBelowTheCapIsNotShifted) {
    // 900 x 600: min(535, 545) = 535, b = 470 / 14 = 33; cell 35, L = (545 - 525) / 2 + 25.
    const ClassroomLayout l = ComputeClassroomLayout(900, 600, UserLevel::FromDigit(1), 0);
    EXPECT_EQ(l.boardLeft, 35);
    EXPECT_EQ(l.first, (PixelRect{35, 570, 33, 25}));
    EXPECT_EQ(l.last, (PixelRect{35 + 99 + 15, 570, 33, 25}));
    EXPECT_EQ(l.open, (PixelRect{35 + 45 + 264, 570, 61, 25}));
}

TEST(ClassroomLayout, UserListColumns) {
    EXPECT_EQ(ComputeUserListColumns(ClassroomLayoutKind::Plain, 311),
              (UserListColumnWidths{186, 123, 0}));
    EXPECT_EQ(ComputeUserListColumns(ClassroomLayoutKind::Teacher, 311),
              (UserListColumnWidths{93, 93, 123}));
    EXPECT_EQ(ComputeUserListColumns(ClassroomLayoutKind::Administrator, 10),
              (UserListColumnWidths{3, 3, 3}));
    EXPECT_FALSE(HasOriginColumn(ClassroomLayoutKind::Plain));
    EXPECT_TRUE(HasOriginColumn(ClassroomLayoutKind::Teacher));
}

}  // namespace
