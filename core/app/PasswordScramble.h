// The reversible password form that older clients kept in the "Password" key. Read only to move
// such a password into the credential store; nothing new is ever written in this form.
#pragma once

#include <string>

namespace PasswordScramble {
constexpr int kMultiplier = 7;
constexpr int kDivisor = 29;
constexpr int kQuotientOffset = 0x50;
constexpr int kRemainderOffset = 0x50;
}  // namespace PasswordScramble

// Every byte (GBK, double-byte characters included) becomes two printable ASCII characters.
std::string ScramblePassword(const std::string& password);
// The bytes back; empty for an empty text and for any text that no password scrambles to.
std::string UnscramblePassword(const std::string& stored);
