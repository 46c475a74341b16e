// Record room layouts: the board part both rooms share and the recording room's column.
#include "core/records/RecordRoomLayout.h"

#include <algorithm>

#include "core/board/BoardGeometry.h"

// Derives the board, column and bottom row positions from one BoardGeometry, then hangs the
// recording room's controls on those shared rects, so the shared part is computed first. Controls
// are measured from the column's left edge, the right reference edge or the client's bottom.
RecordRoomBoardRects ComputeRecordRoomBoardRects(int cx, int cy) {
    RecordRoomBoardRects l;
    const BoardGeometry g = BoardGeometry::ForClientSize(cx, cy);
    l.cell = g.cell;
    l.boardLeft = g.left;
    l.boardTop = g.top;
    const int L = g.left;
    const int R = cx - L;
    l.right = R;
    l.columnLeft = g.ColumnLeft(cx);
    l.columnWidth = g.ColumnWidth();
    l.columnExtra = g.columnExtra;

    l.switches = g.Switches(cx);
    l.separator = {l.columnLeft, 81, l.columnWidth, 2};

    const int s = std::min(cy - 65, cx - 355);
    const int y = cy - 30;
    int w = (s - 65) / 12;
    int x0 = L;
    if (w > 40) {
        // Needs w before the cap below: w = 50 shifts the row by 5 * 50 - 200 = 50 pixels, then
        // each unit is 40 wide.
        x0 = L + 5 * w - 200;
        w = 40;
    }
    l.first = {x0, y, w, 25};
    l.back = {x0 + w + 5, y, w, 25};
    l.forward = {x0 + 2 * w + 10, y, w, 25};
    l.last = {x0 + 3 * w + 15, y, w, 25};
    l.jump = {x0 + 4 * w + 20, y, w, 25};
    l.jumpField = {x0 + 5 * w + 25, y, w + 15, 25};
    l.open = {x0 + 6 * w + 45, y, 2 * w - 5, 25};
    l.save = {x0 + 8 * w + 45, y, 2 * w - 5, 25};
    l.clear = {x0 + 10 * w + 45, y, 2 * w - 5, 25};
    return l;
}

RecordingLayout ComputeRecordingLayout(int cx, int cy) {
    RecordingLayout l;
    l.board = ComputeRecordRoomBoardRects(cx, cy);
    const int R = l.board.right;
    const int C = l.board.columnLeft;
    const int x = l.board.columnExtra;
    l.record = {C, 90, 100, 30};
    l.stop = {R - 188 - x / 2, 90, 100, 30};
    l.time = {R - 80, 90, 100, 30};
    // The bottom edge is 130 + cy - 205 = cy - 75, five pixels above the chat input.
    l.log = {C, 130, l.board.columnWidth, cy - 205};
    l.chatInput = {C, cy - 70, 260 + x, 60};
    l.send = {R - 30, cy - 70, 50, 27};
    l.leave = {R - 30, cy - 37, 50, 27};
    return l;
}
