// The order of a room's user list (level, highest first, then name in GBK byte order) and the
// colour of each level's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct UserRow {
    std::string name;  // GBK bytes
    int level = 0;
};

// Where AddUser puts a user: a listed name is updated in place, or moved when its level
// changed, so a name never has two rows.
struct UserListPlace {
    enum Kind { Insert, Update, Move } kind = Insert;
    std::size_t from = 0;  // Update and Move: the row that holds the name now
    std::size_t to = 0;    // Insert and Move: the new row's index (after removing `from`)
};

// `level` must already be a UserLevel value (0..5).
UserListPlace PlaceUser(const std::vector<UserRow>& rows, std::string_view name, int level);

// Text colour 0xRRGGBB of a row of `level`; any unknown level is drawn like a guest.
std::uint32_t UserLevelRgb(int level);
