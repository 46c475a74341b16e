// Room page layout: board geometry, the right-hand column of controls and the bottom row.
#include "core/rooms/ClassroomLayout.h"

#include <algorithm>

#include "core/board/BoardGeometry.h"

// Chooses one of three page arrangements from room and level, then computes every rectangle of the
// page from the client size. The arrangement decides which lesson buttons appear and how far down
// the user list starts; the chat view fills what is left above the input. The offline bar is cut
// out of the finished user list, so it comes after both list placements. A room other than 0 is
// Plain whatever the level.
ClassroomLayoutKind ClassroomLayoutKindOf(UserLevel pageLevel, int room) {
    if (room != 0) return ClassroomLayoutKind::Plain;
    if (pageLevel.IsAdministrator()) return ClassroomLayoutKind::Administrator;
    if (pageLevel.IsTeacher()) return ClassroomLayoutKind::Teacher;
    return ClassroomLayoutKind::Plain;
}

ClassroomLayout ComputeClassroomLayout(int cx, int cy, UserLevel pageLevel, int room,
                                       bool offline) {
    ClassroomLayout l;
    l.kind = ClassroomLayoutKindOf(pageLevel, room);
    const BoardGeometry g = BoardGeometry::ForClientSize(cx, cy);
    l.cell = g.cell;
    l.boardLeft = g.left;
    l.boardTop = g.top;
    const int L = g.left;
    const int T = g.top;
    const int c = g.cell;
    const int R = cx - L;
    // The column's left edge and its growth; what stands at R keeps its place.
    const int C = g.ColumnLeft(cx);
    const int W = g.ColumnWidth();
    const int x = g.columnExtra;

    l.switches = g.Switches(cx);

    l.chatInput = {C, cy - 70, 260 + x, 60};
    l.send = {R - 30, cy - 103, 50, 27};
    l.chatMenu = {R - 30, cy - 70, 50, 27};
    l.leave = {R - 30, cy - 37, 50, 27};

    // Measured in cells from the board's corner, so it scales with the board.
    l.answer = {L + 5 * c, T + 6 * c, 5 * c, 3 * c};

    switch (l.kind) {
        case ClassroomLayoutKind::Plain: {
            const int h = (cy - 160) / 2;
            l.userList = {C, 80, W, h};
            // Ends at cy - 75, five pixels above the input. With cy = 800, h is 320: the list
            // spans 80 to 400 and the chat 405 to 725.
            l.chatView = {C, h + 85, W, cy - h - 160};
            break;
        }
        case ClassroomLayoutKind::Administrator:
            l.endShown = true;
            l.end = {C, 80, 150, 30};
            l.downloadShown = true;
            l.download = {R - 130, 80, 150, 30};
            break;
        case ClassroomLayoutKind::Teacher:
            l.startShown = true;
            l.start = {C, 80, 100, 30};
            l.rollCallShown = true;
            // Shifts by half the column's growth, while the end button stays fixed to R.
            l.rollCall = {R - 188 - x / 2, 80, 100, 30};
            l.endShown = true;
            l.end = {R - 80, 80, 100, 30};
            break;
    }
    if (l.kind != ClassroomLayoutKind::Plain) {
        // The button row pushes the list down 35 pixels; the chat view still ends at cy - 75.
        const int h = (cy - 195) / 2;
        l.userList = {C, 115, W, h};
        l.chatView = {C, h + 120, W, cy - h - 195};
    }
    if (offline) {
        constexpr int kBarHeight = 28, kGap = 4;
        l.offlineBar = {l.userList.left, l.userList.top, l.userList.width, kBarHeight};
        // Top and height change by the same 32 pixels, so the list's bottom edge and the chat view
        // stay put.
        l.userList.top += kBarHeight + kGap;
        l.userList.height -= kBarHeight + kGap;
    }

    const int y = cy - 30;
    int x0 = L;
    // The row spans 14 units: six single fields and four double buttons.
    int b = (std::min(cy - 65, cx - 355) - 65) / 14;
    if (b > 40) {
        // Must run before b is capped: b = 47 moves the row 235 - 200 = 35 pixels right.
        x0 += 5 * b - 200;
        b = 40;
    }
    l.first = {x0, y, b, 25};
    l.back = {x0 + b + 5, y, b, 25};
    l.forward = {x0 + 2 * b + 10, y, b, 25};
    l.last = {x0 + 3 * b + 15, y, b, 25};
    l.jump = {x0 + 4 * b + 20, y, b, 25};
    l.jumpField = {x0 + 5 * b + 25, y, b + 15, 25};
    const int x1 = x0 + 45;
    const int w = 2 * b - 5;
    l.refresh = {x1 + 6 * b, y, w, 25};
    l.open = {x1 + 8 * b, y, w, 25};
    l.save = {x1 + 10 * b, y, w, 25};
    l.clear = {x1 + 12 * b, y, w, 25};
    return l;
}

UserListColumnWidths ComputeUserListColumns(ClassroomLayoutKind kind, int w) {
    // Integer arithmetic gives the truncated fractions exactly.
    if (!HasOriginColumn(kind)) return {w * 6 / 10, w * 4 / 10 - 1, 0};
    // The widths add up to less than w: 100 gives 30, 30 and 39.
    return {w * 3 / 10, w * 3 / 10, w * 4 / 10 - 1};
}
