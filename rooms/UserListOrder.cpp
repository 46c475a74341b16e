// User list ordering and level colours.
#include "rooms/UserListOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Ascending byte order of GBK text: bytes compared as unsigned values.
bool SortsAfter(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    return c > 0 || (c == 0 && a.size() > b.size());
}

// The first row that a new (name, level) goes before, skipping the row `skip`.
std::size_t InsertIndex(const std::vector<UserRow>& rows, std::string_view name, int level,
                        std::size_t skip) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == skip) continue;
        const UserRow& r = rows[i];
        if (r.level < level || (r.level == level && SortsAfter(r.name, name))) return index;
        ++index;
    }
    return index;
}

}  // namespace

UserListPlace PlaceUser(const std::vector<UserRow>& rows, std::string_view name, int level) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name != name) continue;
        if (rows[i].level == level) return {UserListPlace::Update, i, i};
        return {UserListPlace::Move, i, InsertIndex(rows, name, level, i)};
    }
    return {UserListPlace::Insert, 0, InsertIndex(rows, name, level, rows.size())};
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
