// Where the board lies on a room page: cell size and corner from the page's client size, and the
// pixel places of points, the move-control indicator and clicks. Pure integer arithmetic.
#pragma once

#include <optional>

#include "core/board/BoardPanel.h"

struct PixelPoint {
    int x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// The six board switches above the right-hand column of every room page.
struct BoardSwitchRects {
    PixelRect sound, numbers, forbidden, bitmap, moveControl, analysis;
};

struct BoardGeometry {
    int cell = 0;  // c
    int left = 0;  // L
    int top = 0;   // T
    // How much wider than its 315 pixels the right-hand column is: on a wide page the board
    // leaves it part of the room it does not need, so the chat and the lists grow with the
    // page. The column still ends 20 pixels right of R = cx - L and grows to the left.
    int columnExtra = 0;

    // The layout every room page uses for a client area of cx x cy pixels.
    static BoardGeometry ForClientSize(int cx, int cy);
    static BoardGeometry Of(const BoardPanel& panel) {
        return {panel.CellSize(), panel.BoardLeft(), panel.BoardTop()};
    }
    // The column's left edge and width on a page `clientWidth` wide.
    int ColumnLeft(int clientWidth) const { return clientWidth - left - 295 - columnExtra; }
    int ColumnWidth() const { return 315 + columnExtra; }
    void ApplyTo(BoardPanel& panel) const { panel.SetGeometry(cell, left, top); }

    int Half() const { return cell / 2; }
    // The intersection of column x and row y (1..15 each).
    PixelPoint Intersection(int x, int y) const {
        return {left + Half() + (x - 1) * cell, top + Half() + (y - 1) * cell};
    }
    // The four circles of the move-control indicator on a page `clientWidth` wide.
    PixelRect Indicator(int clientWidth) const { return {clientWidth - left - 187, 47, 100, 25}; }
    // The board switches on a page `clientWidth` wide.
    BoardSwitchRects Switches(int clientWidth) const;
    // True for a pixel of the board square, its far edge included.
    bool InSquare(int px, int py) const {
        return cell > 0 && px >= left && px <= left + 15 * cell && py >= top &&
               py <= top + 15 * cell;
    }
    // The point under a click at (px, py); nullopt off the board square or on its last pixel
    // column or row, which would give point 16.
    std::optional<PixelPoint> PointAt(int px, int py) const;
};
