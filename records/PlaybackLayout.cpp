// Study room layout: the same board geometry as every room page, its own right-hand column.
#include "records/PlaybackLayout.h"

#include <algorithm>

#include "board/BoardGeometry.h"

PlaybackLayout ComputePlaybackLayout(int cx, int cy) {
    PlaybackLayout l;
    const BoardGeometry g = BoardGeometry::ForClientSize(cx, cy);
    l.cell = g.cell;
    l.boardLeft = g.left;
    l.boardTop = g.top;
    const int L = g.left;
    // Mirrors the board's left margin. The column hangs from this edge, from R - 295 to R + 20, so
    // it moves with the window's width and keeps its own.
    const int R = cx - L;

    l.sound = {R - 285, 10, 60, 30};
    l.numbers = {R - 215, 10, 60, 30};
    l.forbidden = {R - 145, 10, 60, 30};
    l.bitmap = {R - 75, 10, 80, 30};
    l.moveControl = {R - 295, 45, 100, 30};
    l.analysis = {R - 80, 45, 100, 30};
    l.separator = {R - 295, 81, 315, 2};
    l.play = {R - 295, 90, 100, 30};
    l.pause = {R - 188, 90, 100, 30};
    l.rewind = {R - 80, 90, 100, 30};
    l.progressLabel = {R - 295, 125, 40, 30};
    l.progress = {R - 248, 125, 180, 30};
    l.clock = {R - 60, 125, 80, 30};
    l.speedLabel = {R - 295, 160, 40, 30};
    l.speed = {R - 248, 160, 180, 30};
    l.leave = {R - 60, 160, 80, 30};
    l.chatView = {R - 295, 195, 315, cy - 200};

    const int s = std::min(cy - 65, cx - 355);
    const int y = cy - 30;
    // The row takes twelve button widths plus fixed gaps, so s = 635 gives 570 / 12 = 47.
    int w = (s - 65) / 12;
    int x0 = L;
    if (w > 40) {
        // Must run before w is cut to 40, as it needs the uncut width. It keeps the jump field's
        // left edge in place: for w = 47, x0 is L + 35 and the field starts at L + 260 either way.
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
