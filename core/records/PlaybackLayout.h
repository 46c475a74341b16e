// Pixel layout of the study room for a client area of cx x cy: the board geometry, the column of
// playback controls right of the board and the bottom row of board buttons. Pure arithmetic.
#pragma once

#include "core/board/BoardGeometry.h"

struct PlaybackLayout {
    int cell = 0, boardLeft = 0, boardTop = 0;
    BoardSwitchRects switches;
    PixelRect separator;
    PixelRect play, pause, rewind;
    PixelRect progressLabel, progress, clock, total;
    PixelRect speedLabel, speed, speedValue, leave;
    PixelRect chatView;
    // Bottom row.
    PixelRect first, back, forward, last, jump, jumpField;
    PixelRect open, save, clear;
};

PlaybackLayout ComputePlaybackLayout(int cx, int cy);
