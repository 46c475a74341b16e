// Address blocks and their matching.
#include "server/AddressBlocks.h"

#include <cctype>

#include "server/AccountStore.h"

// Shuts out addresses by comparing each with the temporary patterns in memory and then with the
// permanent ones asked of the store at each call, both kinds having passed one syntax check when
// added here.
bool AddressBlocks::ValidPattern(const std::string& p) {
    if (p.empty() || p.size() > 45 || p == "*") return false;
    for (size_t i = 0; i < p.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '*') {
            // A star may only close the pattern: 10.0.* passes, 10.*.1 is refused.
            if (i + 1 != p.size()) return false;
        } else if (!std::isxdigit(c) && c != '.' && c != ':') {
            return false;
        }
    }
    return true;
}

bool AddressBlocks::Matches(const std::string& pattern, const std::string& address) {
    if (!pattern.empty() && pattern.back() == '*')
        return address.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == address;
}

bool AddressBlocks::IsBlocked(const std::string& address) {
    for (const auto& p : m_temporary)
        if (Matches(p, address)) return true;
    for (const auto& p : m_store.PermanentBlocks())
        if (Matches(p, address)) return true;
    return false;
}

std::vector<std::string> AddressBlocks::Permanent() { return m_store.PermanentBlocks(); }

bool AddressBlocks::AddTemporary(const std::string& pattern) {
    if (!ValidPattern(pattern)) return false;
    m_temporary.insert(pattern);
    return true;
}

bool AddressBlocks::AddPermanent(const std::string& pattern) {
    return ValidPattern(pattern) && m_store.AddPermanentBlock(pattern);
}

bool AddressBlocks::RemovePermanent(const std::string& pattern) {
    return m_store.RemovePermanentBlock(pattern);
}
