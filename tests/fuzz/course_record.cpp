// The course-record reader and the player on any file: lines and events cover the file, and a
// position reached by playing forward is the one that seeking (from the start, forward from
// where the player is, and back) and stepping back (marks aside) rebuild.
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/board/BoardPanel.h"
#include "core/records/HeadlessPage.h"
#include "core/records/RecordPlayer.h"

namespace {

struct Position {
    int total = 0;
    int current = 0;
    std::string moves;
    std::string marks;
    std::string grid;  // the referee's cells, column by column
    std::vector<RenjuPoint> forbidden;
    RecordClock clock;
    bool operator==(const Position&) const = default;
};

struct Player {
    HeadlessPage page;
    BoardPanel board{page};
    RecordPlayer player{board, page};

    Position Now(bool withMarks = true) const {
        Position p;
        const MoveList& list = board.MainList();
        p.total = list.m_total;
        p.current = list.m_current;
        for (int i = 0; i < list.m_total; ++i) p.moves += MoveCodeOf(list.m_moves[i]);
        if (withMarks) p.marks = list.m_marks;
        for (int x = 0; x < RenjuJudge::kSize; ++x) {
            for (int y = 0; y < RenjuJudge::kSize; ++y) p.grid += board.Judge().Cell(x, y);
        }
        const auto forbidden = board.Judge().Forbidden();
        p.forbidden.assign(forbidden.begin(), forbidden.end());
        p.clock = player.Clock();
        return p;
    }
};

void CheckLinesAndEvents(std::string_view bytes, const CourseRecord& record) {
    std::size_t lineBytes = 0;
    for (const std::string& line : record.Lines()) {
        FUZZ_CHECK(!line.empty());
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        lineBytes += line.size();
    }
    FUZZ_CHECK(lineBytes <= bytes.size());
    // The events cut the lines into runs that start at line 0 or an event line.
    std::size_t events = 0;
    for (std::size_t at = 0; at < record.LineCount(); ++events) {
        const RecordEvent event = record.EventAt(at);
        FUZZ_CHECK(event.next > at && event.next <= record.LineCount());
        FUZZ_CHECK(event.next == record.LineCount() || IsEventLine(record.Lines()[event.next]));
        for (std::size_t i = at; i < event.next; ++i) {
            FUZZ_CHECK(record.EventStartAtOrBefore(i) == at);
        }
        at = event.next;
    }
    FUZZ_CHECK(events == record.EventCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CourseRecord record = CourseRecord::FromBytes(bytes);
    CheckLinesAndEvents(bytes, record);

    Player forward;
    const bool loaded = forward.player.Load(record);
    FUZZ_CHECK(loaded == record.IsCourseRecord());
    if (!loaded) {
        FUZZ_CHECK(forward.player.LineCount() == 0 && !forward.player.SeekTo(1));
        return 0;
    }

    // Playing forward: the position before each event line, and at the end.
    std::map<std::size_t, Position> before;
    std::vector<std::size_t> starts;
    before[0] = forward.Now();
    starts.push_back(0);
    bool atEnd = false;
    for (bool first = true; !atEnd; first = false) {
        atEnd = forward.player.StepForward();
        const std::size_t cursor = forward.player.Cursor();
        before[cursor] = forward.Now();
        if (cursor < record.LineCount()) starts.push_back(cursor);
        if (first) {
            // Playing the snapshot shows what loading showed (the stamp is the same one).
            FUZZ_CHECK(before[cursor] == before[0]);
        }
    }
    FUZZ_CHECK(forward.player.Cursor() == record.LineCount());
    FUZZ_CHECK(forward.player.StepForward());

    // Seeking from the start onto a spread of event lines.
    const std::size_t stride = starts.size() / 8 + 1;
    for (std::size_t k = 0; k < starts.size(); k += stride) {
        Player seeker;
        seeker.player.Load(record);
        const bool moved = seeker.player.SeekTo(starts[k]);
        FUZZ_CHECK(moved == (starts[k] != 0));
        FUZZ_CHECK(seeker.player.Cursor() == starts[k]);
        FUZZ_CHECK(seeker.Now() == before.at(starts[k]));
    }

    // One seeker up through every event, then down again, and into the middle of events.
    Player seeker;
    seeker.player.Load(record);
    for (std::size_t k = 1; k < starts.size(); ++k) {
        FUZZ_CHECK(seeker.player.SeekTo(starts[k]));
        FUZZ_CHECK(seeker.Now() == before.at(starts[k]));
    }
    for (std::size_t k = starts.size(); k-- > 0;) {
        const std::size_t line = starts[k];
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : record.LineCount();
        // A line inside the event at the cursor is where the player already is.
        if (seeker.player.Cursor() == line) {
            for (std::size_t inside = line + 1; inside < end; ++inside) {
                FUZZ_CHECK(!seeker.player.SeekTo(inside));
            }
        }
        const std::size_t from = seeker.player.Cursor();
        FUZZ_CHECK(seeker.player.SeekTo(end - 1) == (from != line));
        FUZZ_CHECK(seeker.player.Cursor() == line);
        FUZZ_CHECK(seeker.Now() == before.at(line));
    }

    // Stepping back leaves the marks as they are but rebuilds the rest.
    while (!forward.player.StepBack()) {
        const std::size_t cursor = forward.player.Cursor();
        Position expected = before.at(cursor);
        expected.marks.clear();
        FUZZ_CHECK(forward.Now(false) == expected);
    }
    FUZZ_CHECK(forward.player.Cursor() == 0);
    return 0;
}
