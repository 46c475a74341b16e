// Address block patterns and their matching.
#include "server/core/AddressPattern.h"

#include <cctype>

namespace AddressPattern {

// Checks the form of address block patterns and tests addresses against them by exact text or by
// prefix.
bool Valid(const std::string& p) {
    if (p.empty() || p.size() > 45 || p == "*") return false;
    for (size_t i = 0; i < p.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '*') {
            if (i + 1 != p.size()) return false;
        } else if (!std::isxdigit(c) && c != '.' && c != ':') {
            return false;
        }
    }
    return true;
}

bool Matches(const std::string& pattern, const std::string& address) {
    if (!pattern.empty() && pattern.back() == '*')
        return address.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == address;
}

}  // namespace AddressPattern
