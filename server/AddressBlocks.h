// Address blocks: temporary ones held in memory until the lesson ends, permanent ones in the
// store; a pattern ending in "*" matches every address that starts with the text before it.
#pragma once

#include <set>
#include <string>
#include <vector>

class AccountStore;

class AddressBlocks {
public:
    explicit AddressBlocks(AccountStore& store) : m_store(store) {}

    // A block pattern: an address of digits, hex letters, "." and ":", optionally ending in "*";
    // "*" alone is refused, as it would lock out every address including the administrators'.
    static bool ValidPattern(const std::string& pattern);
    static bool Matches(const std::string& pattern, const std::string& address);

    bool IsBlocked(const std::string& address);
    std::vector<std::string> Temporary() const { return {m_temporary.begin(), m_temporary.end()}; }
    std::vector<std::string> Permanent();

    bool AddTemporary(const std::string& pattern);
    bool RemoveTemporary(const std::string& pattern) { return m_temporary.erase(pattern) > 0; }
    bool AddPermanent(const std::string& pattern);
    bool RemovePermanent(const std::string& pattern);
    void ClearTemporary() { m_temporary.clear(); }

private:
    AccountStore& m_store;
    std::set<std::string> m_temporary;
};
