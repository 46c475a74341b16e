#include "core/app/LobbyLayout.h"

namespace {

// One button column of six: three from the top of the picture, three down to its bottom.
std::array<LayoutRect, 6> Column(int x, int c, int f, int g, int gap) {
    return {{
        {x, c + 1, 90, g},
        {x, c + g + gap + 1, 90, g},
        {x, c + 2 * (g + gap) + 1, 90, g},
        {x, c + f - 3 * g - 2 * gap, 90, g},
        {x, c + f - 2 * g - gap, 90, g},
        {x, c + f - g, 90, g},
    }};
}

}  // namespace

LobbyRects LobbyLayout(int cx, int cy) {
    int e = cx >= 751 ? 571 : cx - 180;       // picture width
    int d = cx >= 751 ? (cx - 571) / 2 : 90;  // picture left

    int f, c, g, a, b;  // picture height and top, button height, left and right gaps
    // A large page shows the picture larger, in its proportions, with a quarter of the page
    // left around it; up to that size the picture keeps its own.
    const long growW = static_cast<long>(cx) * 3 / 4 - 180;  // width the picture may take
    const long growH = static_cast<long>(cy) * 3 / 4 - 60;
    if (growW > 571 && growH > 300) {
        if (growW * 300 <= growH * 571) {
            e = static_cast<int>(growW);
            f = static_cast<int>(growW * 300 / 571);
        } else {
            f = static_cast<int>(growH);
            e = static_cast<int>(growH * 571 / 300);
        }
        d = (cx - e) / 2;
        c = (cy - f - 60) / 2 + 25;
        g = 41;
        a = b = 10;
    } else if (cy >= 360) {
        f = 300;
        c = (cy - 360) / 2 + 25;
        g = 41;
        a = b = 10;
    } else {
        f = cy - 60;
        c = 25;
        if (f > 200) {
            g = (f - 50) / 6;
            a = b = 10;
        } else if (f > 150) {
            g = 25;
            a = (cy - 210) / 5;
            b = (cy - 210) / 4;
        } else {
            g = f / 6;
            a = b = 0;
        }
    }

    const int h = e > 300 ? 30 : (e + 180) / 16;  // room-row step
    const int l = e > 300 ? (cx - 480) / 2 : 0;   // room-row start

    LobbyRects r;
    r.picture = {d, c, e, f};
    r.caption = {d, c - 25, e, 20};
    r.links = Column(d - 90, c, f, g, a);
    r.commands = Column(d + e, c, f, g, b);
    r.enterClassroom = {l, c + f + 10, 3 * h - 1, 25};
    r.seminarLabel = {l + 3 * h, c + f + 15, 3 * h - 3, 20};
    for (int n = 1; n <= 10; ++n)
        r.seminarRooms[static_cast<std::size_t>(n - 1)] = {l + (5 + n) * h, c + f + 10, h - 1, 25};
    return r;
}
