// The referee's cost: RecomputeForbidden of the fast engine against the step-by-step reference on
// the same mid-game positions (30 to 80 stones), and a whole game replayed stone by stone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/board/RenjuJudge.h"
#include "support/core/RenjuGames.h"
#include "support/core/RenjuOracle.h"

namespace {

constexpr int kPositions = 64;

const std::vector<RenjuJudge>& Positions() {
    static const std::vector<RenjuJudge> positions = MidGamePositions(kPositions, 30, 80, 2024);
    return positions;
}

RenjuOracle OracleOf(const RenjuJudge& judge) {
    RenjuOracle oracle;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y) oracle.SetCell(x, y, judge.Cell(x, y));
    return oracle;
}

// Each iteration recomputes the next position; the time per position is taken separately, so
// the median over positions is reported beside Google Benchmark's mean.
template <typename Judge>
void RunRecompute(benchmark::State& state, std::vector<Judge> judges) {
    std::vector<std::vector<double>> seconds(judges.size());
    std::size_t next = 0;
    for (auto _ : state) {
        Judge& judge = judges[next];
        const auto start = std::chrono::steady_clock::now();
        judge.RecomputeForbidden();
        benchmark::DoNotOptimize(judge.m_forbiddenCount);
        const auto stop = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(stop - start).count();
        state.SetIterationTime(elapsed);
        seconds[next].push_back(elapsed);
        next = (next + 1) % judges.size();
    }
    std::vector<double> perPosition;
    int forbidden = 0;
    for (std::size_t i = 0; i < judges.size(); ++i) {
        forbidden += judges[i].m_forbiddenCount;
        if (seconds[i].empty()) continue;
        std::sort(seconds[i].begin(), seconds[i].end());
        perPosition.push_back(seconds[i][seconds[i].size() / 2]);
    }
    std::sort(perPosition.begin(), perPosition.end());
    if (!perPosition.empty()) {
        state.counters["median_us"] = perPosition[perPosition.size() / 2] * 1e6;
        state.counters["slowest_us"] = perPosition.back() * 1e6;
    }
    state.counters["forbidden_per_position"] =
        static_cast<double>(forbidden) / static_cast<double>(judges.size());
}

void BM_RecomputeForbiddenOracle(benchmark::State& state) {
    std::vector<RenjuOracle> oracles;
    for (const RenjuJudge& judge : Positions()) oracles.push_back(OracleOf(judge));
    RunRecompute(state, std::move(oracles));
}

void BM_RecomputeForbiddenProduction(benchmark::State& state) { RunRecompute(state, Positions()); }

// Reset and replay of a 200-move game, as showing its last move does.
void BM_Replay200Moves(benchmark::State& state) {
    static const std::vector<GameMove> game = UndecidedGame(200, 7);
    RenjuJudge judge;
    for (auto _ : state) {
        judge.Reset();
        for (const GameMove& m : game) judge.Place(m.x, m.y, m.colour == 0 ? 'X' : 'O');
        benchmark::DoNotOptimize(judge.m_forbiddenCount);
    }
    state.counters["moves"] = static_cast<double>(game.size());
}

}  // namespace

BENCHMARK(BM_RecomputeForbiddenOracle)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeForbiddenProduction)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Replay200Moves)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
