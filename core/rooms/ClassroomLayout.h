// Pixel layout of a room page (classroom or seminar room) for a client area of cx x cy, and the
// user list's column widths. Pure integer arithmetic, one function per question.
#pragma once

#include "core/board/BoardGeometry.h"
#include "core/protocol/UserLevel.h"

// Which of the three arrangements a page uses; fixed by the page's level and room.
enum class ClassroomLayoutKind {
    Plain,          // any other level, or a seminar room: no lesson controls
    Administrator,  // an administrator's page in the classroom
    Teacher,        // a teacher's page in the classroom
};
ClassroomLayoutKind ClassroomLayoutKindOf(UserLevel pageLevel, int room);

struct ClassroomLayout {
    ClassroomLayoutKind kind = ClassroomLayoutKind::Plain;
    int cell = 0, boardLeft = 0, boardTop = 0;
    BoardSwitchRects switches;
    PixelRect chatInput, send, chatMenu, leave;
    PixelRect answer;
    PixelRect userList, chatView;
    // While the link is down: the bar that says so, at the top of the user list's place.
    PixelRect offlineBar;
    // The lesson buttons; a hidden one keeps an empty rectangle.
    bool startShown = false, rollCallShown = false, endShown = false, downloadShown = false;
    PixelRect start, rollCall, end, download;
    // Bottom row.
    PixelRect first, back, forward, last, jump, jumpField;
    PixelRect refresh, open, save, clear;
};

// `offline`: the link is down, and the offline bar takes the top of the user list's place.
ClassroomLayout ComputeClassroomLayout(int cx, int cy, UserLevel pageLevel, int room,
                                       bool offline = false);

// Widths from the list's client width w; origin is 0 where the list has two columns.
struct UserListColumnWidths {
    int name = 0, level = 0, origin = 0;
    bool operator==(const UserListColumnWidths&) const = default;
};
UserListColumnWidths ComputeUserListColumns(ClassroomLayoutKind kind, int w);
// Only the classroom pages of teachers and administrators show where a user comes from.
inline bool HasOriginColumn(ClassroomLayoutKind kind) { return kind != ClassroomLayoutKind::Plain; }
