// Rules of the address requests and the open mask, on GBK bytes.
#include "core/admin/AdminRules.h"

#include "core/protocol/ProtocolMessage.h"

namespace AdminRules {

// Shapes and checks an address as text before it is blocked, finds entries by exact match, and
// packs the room flags into an int. No function keeps state. BlockedAddress only cuts and does not
// validate, so its result can still fail IsBlockableAddress.
std::string BlockedAddress(std::string_view typed) {
    const std::size_t star = FindDelimiter(typed, '*');
    return std::string(star == std::string_view::npos ? typed : typed.substr(0, star + 1));
}

bool IsBlockableAddress(std::string_view address) {
    int numbers = 0;
    std::size_t i = 0;
    while (i < address.size()) {
        if (address.substr(i) == "*") return numbers >= 1 && numbers <= 3;
        std::size_t digits = 0;
        int value = 0;
        // Stopping at four digits keeps value at 9999 or less, so a long run of digits cannot
        // overflow int and is refused by its length.
        while (i < address.size() && address[i] >= '0' && address[i] <= '9' && digits < 4) {
            value = value * 10 + (address[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++numbers;
        if (i == address.size()) return numbers == 4;
        if (address[i] != '.' || numbers == 4) return false;
        ++i;
    }
    return false;  // ends in "."
}

int FindExactEntry(const std::vector<std::string>& entries, std::string_view text) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) return static_cast<int>(i);
    return -1;
}

int RoomOpenMask(const std::array<bool, 11>& roomOpen) {
    int mask = kClassroomBit;
    for (int k = 1; k <= 10; ++k)
        if (roomOpen[static_cast<std::size_t>(k)]) mask |= 1 << k;
    return mask;
}

bool IsRoomPublic(int mask, int room) {
    return room >= 1 && room <= 10 && (mask & (1 << room)) != 0;
}

int WithRoomPublic(int mask, int room, bool open) {
    if (room < 1 || room > 10) return mask;
    const int bit = 1 << room;
    // The classroom bit is set again even when a room closes: closing room 2 in mask 5 gives 5 &
    // ~4 = 1.
    return (open ? mask | bit : mask & ~bit) | kClassroomBit;
}

}  // namespace AdminRules
