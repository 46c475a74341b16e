// User list ordering and level colours.
#include "core/state/UserListOrder.h"

#include <algorithm>
#include <cstring>

bool ListedBefore(int levelA, std::string_view nameA, int levelB, std::string_view nameB) {
    if (levelA != levelB) return levelA > levelB;
    const std::size_t n = std::min(nameA.size(), nameB.size());
    // The zero-length case skips memcmp because an empty view's data() may be null. Where the
    // shared bytes match, length decides: "ab" against "abc" gives n = 2, c = 0 and 2 < 3, so "ab"
    // comes first.
    const int c = n ? std::memcmp(nameA.data(), nameB.data(), n) : 0;
    return c < 0 || (c == 0 && nameA.size() < nameB.size());
}

std::uint32_t UserLevelRgb(int level) {
    switch (level) {
        case 1:
            return 0x000000;
        case 2:
            return 0x0000FF;
        case 3:
            return 0x007F00;
        case 4:
            return 0x7F007F;
        case 5:
            return 0xFF0000;
        default:
            return 0x7F7F7F;
    }
}
