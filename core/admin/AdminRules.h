// The administration dialogs' rules that need no window: what a block request sends, the lift's
// exact match, and the seminar rooms' open mask.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace AdminRules {

// The address a block request sends: cut after the first "*", so "123.234.*.5" names the range
// "123.234.*".
std::string BlockedAddress(std::string_view typed);

// What a block may name: a dotted IPv4 address (four numbers 0..255) or a range of one to three
// such numbers followed by ".*" ("123.234.*"). Anything else the server would store as typed and
// never match.
bool IsBlockableAddress(std::string_view address);

// Index of the first entry equal to `text` byte for byte; -1 when there is none.
int FindExactEntry(const std::vector<std::string>& entries, std::string_view text);

// Bit 0 always set, bit k for seminar room k (1..10) open to the public.
inline constexpr int kClassroomBit = 1;
int RoomOpenMask(const std::array<bool, 11>& roomOpen);
bool IsRoomPublic(int mask, int room);
int WithRoomPublic(int mask, int room, bool open);

}  // namespace AdminRules
