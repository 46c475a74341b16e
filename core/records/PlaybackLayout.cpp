// Study room layout: the same board geometry as every room page, its own right-hand column.
#include "core/records/PlaybackLayout.h"

#include "core/records/RecordRoomLayout.h"

PlaybackLayout ComputePlaybackLayout(int cx, int cy) {
    PlaybackLayout l;
    const RecordRoomBoardRects b = ComputeRecordRoomBoardRects(cx, cy);
    l.cell = b.cell;
    l.boardLeft = b.boardLeft;
    l.boardTop = b.boardTop;
    l.switches = b.switches;
    l.separator = b.separator;
    l.first = b.first;
    l.back = b.back;
    l.forward = b.forward;
    l.last = b.last;
    l.jump = b.jump;
    l.jumpField = b.jumpField;
    l.open = b.open;
    l.save = b.save;
    l.clear = b.clear;

    const int R = b.right;
    const int C = b.columnLeft;
    const int W = b.columnWidth;
    const int x = b.columnExtra;
    l.play = {C, 90, 100, 30};
    l.pause = {R - 188 - x / 2, 90, 100, 30};
    l.rewind = {R - 80, 90, 100, 30};
    // The progress slider has the row to itself: a click on it goes where it points.
    l.progressLabel = {C, 125, 40, 30};
    l.progress = {C + 47, 125, W - 47, 30};
    l.speedLabel = {C, 160, 40, 30};
    l.speed = {C + 47, 160, 125 + x, 30};
    l.speedValue = {R - 118, 160, 50, 30};
    l.leave = {R - 60, 160, 80, 30};
    // The lesson's time and its length read as one: "00:00:12 / 00:00:24".
    const int half = W / 2;
    l.clock = {C, 195, half - 3, 24};
    l.total = {C + half + 3, 195, W - half - 3, 24};
    l.chatView = {C, 225, W, cy - 230};
    return l;
}
