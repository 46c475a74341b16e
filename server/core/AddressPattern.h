// Address block patterns: an address of digits, hex letters, "." and ":", optionally ending in
// "*", which matches every address that starts with the text before it.
#pragma once

#include <string>

namespace AddressPattern {
// "*" alone is refused, as it would lock out every address including the administrators'.
bool Valid(const std::string& pattern);
bool Matches(const std::string& pattern, const std::string& address);
}  // namespace AddressPattern
