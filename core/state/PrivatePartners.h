// The partners of the private chat windows: 100 slots taken in turn, each naming the partner of
// the window that holds it, empty when free.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

class PrivatePartners {
public:
    static constexpr int kSlots = 100;

    // The first slot, from slot 0, whose partner is `partner`.
    std::optional<int> Find(std::string_view partner) const;
    // The slot the next window takes; its window, if still open, must be closed first.
    int NextSlot() const { return m_next; }
    // Gives the next slot to `partner` (not empty) and moves the turn on; returns the slot.
    int Take(std::string partner);
    // The slot's window went; the turn stays where it is.
    void Free(int slot);
    // Empty for a free slot or one outside 0..99.
    const std::string& PartnerAt(int slot) const;

private:
    std::array<std::string, kSlots> m_partners{};  // GBK bytes
    int m_next = 0;
};
