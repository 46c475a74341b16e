// Board navigation over a long game and SGF reading: GoLast and JumpTo rebuild the referee from
// the first move, the incremental steps do not.
#include <benchmark/benchmark.h>

#include "core/board/BoardPanel.h"
#include "core/board/Sgf.h"
#include "core/records/HeadlessPage.h"
#include "support/core/RenjuGames.h"

namespace {

// A realistic game of `moves` stones without a decided result, as a load string.
std::string GameLoadString(int moves) {
    std::string codes;
    for (const GameMove& m : UndecidedGame(moves, 20240601)) {
        codes += MoveCodeOf({m.x + 1, m.y + 1, m.colour});
    }
    return MakeLoadString(static_cast<int>(codes.size() / 3), codes);
}

struct LoadedBoard {
    HeadlessPage host;
    BoardPanel panel{host};
    explicit LoadedBoard(int moves) {
        panel.SetSoundOn(true);
        panel.LoadGame(GameLoadString(moves));
    }
};

void BM_GoLast200(benchmark::State& state) {
    LoadedBoard board(200);
    if (board.panel.MainList().m_total != 200) state.SkipWithError("game shorter than 200 moves");
    for (auto _ : state) {
        state.PauseTiming();
        board.panel.GoFirst();  // GoLast rebuilds from an empty referee anyway
        state.ResumeTiming();
        board.panel.GoLast();
    }
}
BENCHMARK(BM_GoLast200)->Unit(benchmark::kMicrosecond);

void BM_JumpToLast200(benchmark::State& state) {
    LoadedBoard board(200);
    for (auto _ : state) {
        state.PauseTiming();
        board.panel.GoFirst();
        state.ResumeTiming();
        board.panel.JumpTo(200);
    }
}
BENCHMARK(BM_JumpToLast200)->Unit(benchmark::kMicrosecond);

void BM_JumpToMiddleAndBack200(benchmark::State& state) {
    LoadedBoard board(200);
    for (auto _ : state) {
        board.panel.JumpTo(100);
        board.panel.JumpTo(200);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_JumpToMiddleAndBack200)->Unit(benchmark::kMicrosecond);

void BM_GoBackGoForwardAt200(benchmark::State& state) {
    LoadedBoard board(200);
    for (auto _ : state) {
        board.panel.GoBack();
        board.panel.GoForward();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_GoBackGoForwardAt200)->Unit(benchmark::kMicrosecond);

// Every point of the board once.
std::string FullBoardSgf() {
    MoveList list;
    for (int i = 0; i < kMaxMoves; ++i) {
        const int point = (i * 97) % kMaxMoves;
        list.AppendAtCurrent({point % 15 + 1, point / 15 + 1, i % 2});
    }
    return WriteSgf(list, {2024, 6, 1});
}

void BM_ReadSgf225(benchmark::State& state) {
    const std::string file = FullBoardSgf();
    for (auto _ : state) benchmark::DoNotOptimize(ReadSgf(file));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadSgf225)->Unit(benchmark::kMicrosecond);

// A megabyte of comment between black moves and no white move at all: the comments are
// stepped over without being kept.
void BM_ReadSgfLargeOneColour(benchmark::State& state) {
    std::string file = "(;FF[4]";
    const std::string filler(4600, 'x');
    for (int i = 0; i < kMaxMoves; ++i) file += "C[" + filler + "];B[hh]";
    for (auto _ : state) benchmark::DoNotOptimize(ReadSgf(file));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_ReadSgfLargeOneColour)->Unit(benchmark::kMicrosecond);

// Reading a file and placing its moves one by one, as the local load does.
void BM_ReadSgf225OntoBoard(benchmark::State& state) {
    const std::string file = FullBoardSgf();
    HeadlessPage host;
    BoardPanel panel{host};
    for (auto _ : state) panel.LoadGame(ReadSgf(file).loadString);
}
BENCHMARK(BM_ReadSgf225OntoBoard)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
