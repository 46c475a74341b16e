// Board placement on a room page.
#include "core/board/BoardGeometry.h"

#include <algorithm>

BoardGeometry BoardGeometry::ForClientSize(int cx, int cy) {
    const int a = cy - 65;
    const int b = cx - 355;
    // A page squeezed below its board area gets no board rather than a negative one.
    const int c = std::max(0, std::min(a, b) / 15);
    return {c, (b - 15 * c) / 2 + 25, (a - 15 * c) / 2 + 5};
}

BoardSwitchRects BoardGeometry::Switches(int clientWidth) const {
    const int R = clientWidth - left;
    return {.sound = {R - 285, 10, 60, 30},
            .numbers = {R - 215, 10, 60, 30},
            .forbidden = {R - 145, 10, 60, 30},
            .bitmap = {R - 75, 10, 80, 30},
            .moveControl = {R - 295, 45, 100, 30},
            .analysis = {R - 80, 45, 100, 30}};
}

std::optional<PixelPoint> BoardGeometry::PointAt(int px, int py) const {
    if (!InSquare(px, py)) return std::nullopt;
    const int x = (px - left) / cell + 1;
    const int y = (py - top) / cell + 1;
    if (x < 1 || x > 15 || y < 1 || y > 15) return std::nullopt;
    return PixelPoint{x, y};
}
