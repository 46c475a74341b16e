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
    l.play = {R - 295, 90, 100, 30};
    l.pause = {R - 188, 90, 100, 30};
    l.rewind = {R - 80, 90, 100, 30};
    l.progressLabel = {R - 295, 125, 40, 30};
    // The record's length stands beside the clock; the progress slider gives up the room.
    l.progress = {R - 248, 125, 100, 30};
    l.clock = {R - 140, 125, 80, 30};
    l.total = {R - 60, 125, 80, 30};
    l.speedLabel = {R - 295, 160, 40, 30};
    l.speed = {R - 248, 160, 180, 30};
    l.leave = {R - 60, 160, 80, 30};
    l.chatView = {R - 295, 195, 315, cy - 200};
    return l;
}
