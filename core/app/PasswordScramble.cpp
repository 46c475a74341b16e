// Each byte b, as a signed 8-bit value, gives q = b*M / D and r = b*M % D (truncating toward zero);
// the pair (q + first offset, r + second offset) stands for it. With M = 7, D = 29 and both offsets
// 0x50 every character lies in 0x32..0x6E, so no byte value yields a zero or a non-ASCII character.
#include "core/app/PasswordScramble.h"

#include <cstdint>

using namespace PasswordScramble;

namespace {

void AppendPair(std::string& out, char byte) {
    const int product = static_cast<int8_t>(byte) * kMultiplier;
    out.push_back(static_cast<char>(product / kDivisor + kQuotientOffset));
    out.push_back(static_cast<char>(product % kDivisor + kRemainderOffset));
}

}  // namespace

std::string ScramblePassword(const std::string& password) {
    std::string out;
    out.reserve(password.size() * 2);
    for (char c : password) AppendPair(out, c);
    return out;
}

std::string UnscramblePassword(const std::string& stored) {
    if (stored.size() % 2 != 0) return {};
    std::string out;
    out.reserve(stored.size() / 2);
    for (size_t i = 0; i < stored.size(); i += 2) {
        const int product = (static_cast<unsigned char>(stored[i]) - kQuotientOffset) * kDivisor +
                            (static_cast<unsigned char>(stored[i + 1]) - kRemainderOffset);
        if (product % kMultiplier != 0) return {};
        const int value = product / kMultiplier;
        if (value < -128 || value > 127) return {};
        const char byte = static_cast<char>(static_cast<int8_t>(value));
        // Only the exact pair that the byte scrambles to is accepted.
        std::string check;
        AppendPair(check, byte);
        if (check[0] != stored[i] || check[1] != stored[i + 1]) return {};
        out.push_back(byte);
    }
    return out;
}
