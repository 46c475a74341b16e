// The order of a room's user list (level, highest first, then name in GBK byte order) and the
// colour of each level's rows.
#pragma once

#include <cstdint>
#include <string_view>

// Whether the row (levelA, nameA) comes above (levelB, nameB). Names are GBK bytes compared as
// unsigned values, a prefix first; levels are UserLevel values.
bool ListedBefore(int levelA, std::string_view nameA, int levelB, std::string_view nameB);

// Text colour 0xRRGGBB of a row of `level`; any unknown level is drawn like a guest.
std::uint32_t UserLevelRgb(int level);
