// A member's bytes in the classroom's state.
#include "server/core/Member.h"

// Writes a member as bytes and reads it back. Both methods must keep the same fields, order and
// widths, since nothing in the bytes names a field: the key's number takes eight bytes, the other
// integers four.
void Member::Encode(std::string& out) const {
    using ByteLayout::Put;
    using ByteLayout::PutText;
    Put(out, static_cast<std::uint32_t>(key.node), 4);
    Put(out, static_cast<std::uint64_t>(key.number), 8);
    PutText(out, name);
    Put(out, static_cast<std::uint32_t>(level.Digit()), 4);
    Put(out, static_cast<std::uint32_t>(guestNumber), 4);
    PutText(out, address);
    PutText(out, presence[0]);
    PutText(out, presence[1]);
    Put(out, static_cast<std::uint32_t>(rooms.to_ulong()), 4);
    out.push_back(online ? 1 : 0);
}

bool Member::Decode(ByteLayout::Reader& in) {
    int digit = 0, roomBits = 0;
    if (!in.TakeInt(&key.node) || !in.TakeLong(&key.number) || !in.TakeText(&name) ||
        !in.TakeInt(&digit) || !in.TakeInt(&guestNumber) || !in.TakeText(&address) ||
        !in.TakeText(&presence[0]) || !in.TakeText(&presence[1]) || !in.TakeInt(&roomBits) ||
        !in.TakeFlag(&online))
        return false;
    // Checked before FromDigit, so only digits from Guest to Administrator reach it.
    if (digit < UserLevel::Guest || digit > UserLevel::Administrator) return false;
    level = UserLevel::FromDigit(digit);
    // Bits above the eleven of the set are dropped: 2049 leaves bit 0 alone.
    rooms = std::bitset<11>(static_cast<unsigned long>(roomBits) & 2047);
    return true;
}
