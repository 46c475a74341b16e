// The pixels both record rooms (study and recording) share for a client area of cx x cy: board
// geometry, the board switches above the right-hand column, its separator and the bottom row.
#pragma once

#include "core/board/BoardGeometry.h"

struct RecordRoomBoardRects {
    int cell = 0, boardLeft = 0, boardTop = 0;
    int right = 0;  // R = cx - L, the column's reference edge
    int columnLeft = 0, columnWidth = 315, columnExtra = 0;  // BoardGeometry's
    BoardSwitchRects switches;
    PixelRect separator;
    // Bottom row.
    PixelRect first, back, forward, last, jump, jumpField;
    PixelRect open, save, clear;
};

RecordRoomBoardRects ComputeRecordRoomBoardRects(int cx, int cy);

// The recording room: the shared rects plus its own column.
struct RecordingLayout {
    RecordRoomBoardRects board;
    PixelRect record, stop, time;
    PixelRect log, chatInput, send, leave;
};

RecordingLayout ComputeRecordingLayout(int cx, int cy);
