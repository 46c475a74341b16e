// A room's member list at the sizes a large lesson reaches: one arrival, one level change and one
// departure in a full room, the row of a name, and the list filled from empty as the [211]s come.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/state/RoomMembers.h"

namespace {

std::vector<std::string> Names(std::size_t n) {
    std::vector<std::string> names;
    names.reserve(n);
    for (std::size_t i = 0; i < n; ++i) names.push_back("user" + std::to_string(i * 7919 % n));
    return names;
}

void Fill(RoomMembers& room, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i)
        room.Add(names[i], static_cast<int>(i % 6), "10.0.0.1");
}

// One user comes and goes again, so the room stays full.
void BM_ArriveAndLeave(benchmark::State& state) {
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    RoomMembers room;
    Fill(room, names);
    for (auto _ : state) {
        benchmark::DoNotOptimize(room.Add("newcomer", 1, "10.0.0.9"));
        benchmark::DoNotOptimize(room.Remove("newcomer"));
    }
}
BENCHMARK(BM_ArriveAndLeave)->Arg(50)->Arg(5000)->Arg(50000);

// A listed user's level changes back and forth: the row moves.
void BM_LevelChange(benchmark::State& state) {
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    RoomMembers room;
    Fill(room, names);
    const std::string& who = names[names.size() / 2];
    int level = 0;
    for (auto _ : state) {
        level = level == 5 ? 0 : 5;
        benchmark::DoNotOptimize(room.Add(who, level, "10.0.0.1"));
    }
}
BENCHMARK(BM_LevelChange)->Arg(50)->Arg(5000)->Arg(50000);

// The row of a name, as a departure's view update needs it.
void BM_RowOf(benchmark::State& state) {
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    RoomMembers room;
    Fill(room, names);
    std::mt19937 rng(3);
    for (auto _ : state) benchmark::DoNotOptimize(room.RowOf(names[rng() % names.size()]));
}
BENCHMARK(BM_RowOf)->Arg(5000);

// Entering a room: the whole list arrives one [211] at a time.
void BM_FillRoom(benchmark::State& state) {
    const auto names = Names(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        RoomMembers room;
        Fill(room, names);
        benchmark::DoNotOptimize(room.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillRoom)->Arg(5000);

}  // namespace

BENCHMARK_MAIN();
