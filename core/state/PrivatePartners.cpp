// Private chat slots.
#include "core/state/PrivatePartners.h"

#include <utility>

namespace {
// Hands out a fixed ring of slots in turn and looks partners up by name; this shared empty string
// lets PartnerAt return a valid reference for a slot out of range.
const std::string kNone;
bool InRange(int slot) { return slot >= 0 && slot < PrivatePartners::kSlots; }
}  // namespace

std::optional<int> PrivatePartners::Find(std::string_view partner) const {
    // Free slots hold empty strings, so an empty name would otherwise match one.
    if (partner.empty()) return std::nullopt;
    for (int i = 0; i < kSlots; ++i)
        if (m_partners[static_cast<std::size_t>(i)] == partner) return i;
    return std::nullopt;
}

int PrivatePartners::Take(std::string partner) {
    const int slot = m_next;
    m_partners[static_cast<std::size_t>(slot)] = std::move(partner);
    // Wraps from 99 to 0.
    m_next = (slot + 1) % kSlots;
    return slot;
}

void PrivatePartners::Free(int slot) {
    if (InRange(slot)) m_partners[static_cast<std::size_t>(slot)].clear();
}

const std::string& PrivatePartners::PartnerAt(int slot) const {
    return InRange(slot) ? m_partners[static_cast<std::size_t>(slot)] : kNone;
}
