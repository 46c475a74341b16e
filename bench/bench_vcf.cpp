// The VCF solver on one core: generated mid-game positions whose side to move has a line of 5 to
// 15 (and 8 to 15) attacking moves, and positions where it has none within the default bound. The
// tests check every line of these sets on the referee (VcfBenchPositions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/board/VcfSolver.h"
#include "support/core/VcfLines.h"

namespace {

// Each iteration solves the next position; the median and the slowest over positions are
// reported beside Google Benchmark's mean.
void RunSolve(benchmark::State& state, const std::vector<VcfPosition>& positions) {
    std::vector<std::vector<double>> seconds(positions.size());
    std::size_t next = 0;
    bool allAsExpected = true;
    VcfLimits limits;  // as the window asks
    limits.shortestWithin = kInteractiveShortestWithin;
    for (auto _ : state) {
        const VcfPosition& p = positions[next];
        const auto start = std::chrono::steady_clock::now();
        const VcfResult result = SolveVcf(p.board, p.attacker, limits);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result.nodes);
        allAsExpected = allAsExpected && result.outcome == p.solved.outcome;
        const double elapsed = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(elapsed);
        seconds[next].push_back(elapsed);
        next = (next + 1) % positions.size();
    }
    std::vector<double> perPosition;
    double moves = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].solved.outcome == VcfOutcome::Found)
            moves += positions[i].solved.fours + 1;
        if (seconds[i].empty()) continue;
        std::sort(seconds[i].begin(), seconds[i].end());
        perPosition.push_back(seconds[i][seconds[i].size() / 2]);
    }
    std::sort(perPosition.begin(), perPosition.end());
    if (!perPosition.empty()) {
        state.counters["median_ms"] = perPosition[perPosition.size() / 2] * 1e3;
        state.counters["slowest_ms"] = perPosition.back() * 1e3;
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["attacking_moves_mean"] = moves / static_cast<double>(positions.size());
    if (!allAsExpected) state.SkipWithError("a position gave another answer than when generated");
}

void BM_VcfFound(benchmark::State& state) {
    static const std::vector<VcfPosition> positions = BenchVcfPositions();
    RunSolve(state, positions);
}

void BM_VcfFoundLong(benchmark::State& state) {
    static const std::vector<VcfPosition> positions = BenchLongVcfPositions();
    RunSolve(state, positions);
}

void BM_VcfNone(benchmark::State& state) {
    static const std::vector<VcfPosition> positions = BenchNoVcfPositions();
    RunSolve(state, positions);
}

}  // namespace

BENCHMARK(BM_VcfFound)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VcfFoundLong)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VcfNone)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
