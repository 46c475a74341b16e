// Search for a victory by continuous fours: the attacker plays only fours, the defender only the
// forced block, until the attacker makes five. Pure C++ on the referee's position and line masks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "core/board/RenjuJudge.h"

struct VcfMove {
    RenjuPoint point;  // zero-based, as the referee's
    int colour = 0;    // 0 black, 1 white
    bool operator==(const VcfMove&) const = default;
};

// How long a search asked for from the window proves that its line is the shortest.
inline constexpr std::chrono::milliseconds kInteractiveShortestWithin{30};

struct VcfLimits {
    static constexpr int kDefaultMaxFours = 20;
    // Fours the attacker may play before the five.
    int maxFours = kDefaultMaxFours;
    // Zero: no time limit.
    std::chrono::milliseconds timeLimit{0};
    // Set from another thread to end the search early.
    const std::atomic<bool>* stop = nullptr;
    // Zero: no limit. Unlike time, gives the same answer on every machine.
    std::uint64_t maxNodes = 0;
    // Proving that no shorter line exists costs most where fours abound: after this long the
    // search settles for the first line within maxFours. By default it never settles, so the
    // answer does not depend on the machine's speed; the window sets a short time.
    std::chrono::milliseconds shortestWithin = std::chrono::milliseconds::max();
};

enum class VcfOutcome {
    Found,    // moves hold a winning line
    None,     // proved: no such line within maxFours
    Stopped,  // the time limit or the stop flag ended the search first
};

struct VcfResult {
    VcfOutcome outcome = VcfOutcome::None;
    // In order of play, the attacker first, ending with the attacker's five. A defender's move
    // that cannot stop the five (two five points, or a forbidden block for black) is left out.
    std::vector<VcfMove> moves;
    int fours = 0;  // the attacker's fours before the five
    std::uint64_t nodes = 0;
};

// A line for `attacker` to move in `position`, the shortest (fewest fours) when found within
// shortestWithin. Only the stones of the position count; its forbidden list is not read.
VcfResult SolveVcf(const RenjuJudge& position, int attacker, const VcfLimits& limits = {});
