// Course-record playback costs: reading a 10,000-line record and seeking to its end, against
// playing every event forward through the board.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/board/BoardPanel.h"
#include "core/records/HeadlessPage.h"
#include "core/records/RecordPlayer.h"

namespace {

// A lesson as the recording room writes it: games of stones with steps back and forth, jumps,
// marks, chat lines (some over several lines), clears; `lines` file lines in all.
std::string MakeLesson(std::size_t lines) {
    const std::string tail = "{Author}(\xBD\xCC\xCA\xA6)";
    std::mt19937 rng(7);
    std::string bytes;
    std::size_t count = 0;
    int second = 0;
    auto line = [&](const std::string& message) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "<%02d:%02d:%02d>", (second / 3600) % 24,
                      (second / 60) % 60, second % 60);
        ++second;
        bytes += stamp + message + "\r\n";
        ++count;
    };
    line("[300]000000");
    int moves = 0;
    while (count < lines) {
        const int roll = static_cast<int>(rng() % 100);
        char text[64];
        if (roll < 55 && moves < 200) {
            std::snprintf(text, sizeof text, "[202]00%d%c%c", moves % 2,
                          static_cast<char>('A' + rng() % 15), static_cast<char>('A' + rng() % 15));
            line(text + tail);
            ++moves;
        } else if (roll < 65) {
            line("[203]00" + tail);
        } else if (roll < 72) {
            line("[204]00" + tail);
        } else if (roll < 75) {
            std::snprintf(text, sizeof text, "[208]00%03d", static_cast<int>(rng() % 200));
            line(text + tail);
        } else if (roll < 82) {
            std::snprintf(text, sizeof text, "[212]00%03d%c%c%c", moves,
                          static_cast<char>('A' + rng() % 15), static_cast<char>('A' + rng() % 15),
                          static_cast<char>('A' + rng() % 26));
            line(text + tail);
        } else if (roll < 97) {
            line("[100]00" + tail + "<4>\xBF\xB4\xD5\xE2\xC0\xEF");
            if (roll >= 94 && count < lines) {
                bytes += "\xB5\xDA\xB6\xFE\xD0\xD0\r\n";  // a continuation line
                ++count;
            }
        } else if (moves >= 200 || roll < 99) {
            line("[207]00" + tail);
            moves = 0;
        } else {
            line("[206]00" + tail);
        }
    }
    return bytes;
}

const std::string& Lesson() {
    static const std::string bytes = MakeLesson(10000);
    return bytes;
}

void BM_ReadRecord(benchmark::State& state) {
    for (auto _ : state) {
        CourseRecord record = CourseRecord::FromBytes(Lesson());
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadRecord)->Unit(benchmark::kMicrosecond);

// What the study room does for a file and a slider dragged to the end.
void BM_LoadAndSeekToEnd(benchmark::State& state) {
    HeadlessPage page;
    for (auto _ : state) {
        BoardPanel board(page);
        RecordPlayer player(board, page);
        player.Load(CourseRecord::FromBytes(Lesson()));
        player.SeekTo(player.LineCount());
        benchmark::DoNotOptimize(board.MainList().m_total);
    }
    state.counters["lines"] = static_cast<double>(CourseRecord::FromBytes(Lesson()).LineCount());
}
BENCHMARK(BM_LoadAndSeekToEnd)->Unit(benchmark::kMillisecond);

// Only the seek, on a record already loaded: a replay from line 0 every time.
void BM_SeekToEndFromStart(benchmark::State& state) {
    HeadlessPage page;
    BoardPanel board(page);
    RecordPlayer player(board, page);
    player.Load(CourseRecord::FromBytes(Lesson()));
    for (auto _ : state) {
        player.SeekTo(player.LineCount());
        player.SeekTo(0);
        benchmark::DoNotOptimize(board.MainList().m_total);
    }
}
BENCHMARK(BM_SeekToEndFromStart)->Unit(benchmark::kMillisecond);

// For comparison: every event played through the board with judging and chat.
void BM_PlayEveryEvent(benchmark::State& state) {
    HeadlessPage page;
    const CourseRecord record = CourseRecord::FromBytes(Lesson());
    for (auto _ : state) {
        BoardPanel board(page);
        RecordPlayer player(board, page);
        player.Load(record);
        while (!player.StepForward()) {
        }
        benchmark::DoNotOptimize(board.MainList().m_total);
    }
}
BENCHMARK(BM_PlayEveryEvent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
