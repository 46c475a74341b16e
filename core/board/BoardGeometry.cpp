// Board placement on a room page.
#include "core/board/BoardGeometry.h"

#include <algorithm>

namespace {
// Room beside the board that stays margin before the column starts to grow, and how much it
// grows at most: up to about full HD the page keeps its classic proportions.
constexpr int kColumnSlack = 200;
constexpr int kMaxColumnExtra = 320;
}  // namespace

BoardGeometry BoardGeometry::ForClientSize(int cx, int cy) {
    const int a = cy - 65;
    const int b = cx - 355;
    // A page squeezed below its board area gets no board rather than a negative one.
    const int c = std::max(0, std::min(a, b) / 15);
    const int spare = b - 15 * c;
    const int extra = std::clamp(spare - kColumnSlack, 0, kMaxColumnExtra);
    return {c, (spare - extra) / 2 + 25, (a - 15 * c) / 2 + 5, extra};
}

BoardSwitchRects BoardGeometry::Switches(int clientWidth) const {
    const int R = clientWidth - left;
    return {.sound = {R - 285, 10, 60, 30},
            .numbers = {R - 215, 10, 60, 30},
            .forbidden = {R - 145, 10, 60, 30},
            .bitmap = {R - 75, 10, 80, 30},
            .moveControl = {R - 295 - columnExtra, 45, 100, 30},
            .analysis = {R - 80, 45, 100, 30}};
}

std::optional<PixelPoint> BoardGeometry::PointAt(int px, int py) const {
    if (!InSquare(px, py)) return std::nullopt;
    const int x = (px - left) / cell + 1;
    const int y = (py - top) / cell + 1;
    if (x < 1 || x > 15 || y < 1 || y > 15) return std::nullopt;
    return PixelPoint{x, y};
}
