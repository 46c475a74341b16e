// The referee against the step-by-step reference on short games the fuzzer writes: every
// placement (take-backs and overwrites included) judges the same and leaves the same forbidden
// list, and the single-point tests agree on the final position.
#include <string>

#include "FuzzSupport.h"
#include "core/board/RenjuJudge.h"
#include "support/core/RenjuOracle.h"

namespace {

constexpr int kMaxPlacements = 24;  // short games keep the reference fast enough to explore

std::string ListText(std::span<const RenjuPoint> points) {
    std::string text;
    for (const RenjuPoint& p : points)
        text += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    RenjuJudge fast;
    RenjuOracle oracle;
    // Two bytes a placement: the point, and what goes there (mostly alternating stones).
    for (int move = 0; move < kMaxPlacements && input.Left() >= 2; ++move) {
        const int point = input.Byte() % RenjuJudge::kPoints;
        const std::uint8_t kind = input.Byte();
        const int x = point % RenjuJudge::kSize, y = point / RenjuJudge::kSize;
        char ch = kind % 2 == 0 ? RenjuJudge::kBlack : RenjuJudge::kWhite;
        if (kind >= 0xF0) ch = RenjuJudge::kEmpty;  // a take-back
        const JudgeResult expected = oracle.Place(x, y, ch);
        const JudgeResult actual = fast.Place(x, y, ch);
        if (actual != expected || ListText(fast.Forbidden()) != ListText(oracle.Forbidden())) {
            std::fprintf(stderr, "placement %d %c at (%d,%d): %d, reference %d\n%s%s\n%s\n", move,
                         ch, x, y, static_cast<int>(actual), static_cast<int>(expected),
                         RenjuDiagram(oracle).c_str(), ListText(fast.Forbidden()).c_str(),
                         ListText(oracle.Forbidden()).c_str());
        }
        FUZZ_CHECK(actual == expected);
        FUZZ_CHECK(ListText(fast.Forbidden()) == ListText(oracle.Forbidden()));
    }
    FUZZ_CHECK(RenjuDiagram(fast) == RenjuDiagram(oracle));
    for (int y = 0; y < RenjuJudge::kSize; ++y) {
        for (int x = 0; x < RenjuJudge::kSize; ++x) {
            if (oracle.Cell(x, y) != RenjuJudge::kEmpty) continue;
            FUZZ_CHECK(fast.IsFive(x, y, 0) == oracle.IsFive(x, y, 0));
            FUZZ_CHECK(fast.IsFive(x, y, 1) == oracle.IsFive(x, y, 1));
            FUZZ_CHECK(fast.IsOverline(x, y) == oracle.IsOverline(x, y));
            FUZZ_CHECK(fast.IsDoubleFour(x, y) == oracle.IsDoubleFour(x, y));
            FUZZ_CHECK(fast.IsDoubleThree(x, y) == oracle.IsDoubleThree(x, y));
        }
    }
    FUZZ_CHECK(RenjuDiagram(fast) == RenjuDiagram(oracle));
    return 0;
}
