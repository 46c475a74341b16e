// Playback cursor of a course record: load, step forward, step back and seek.
#include "core/records/RecordPlayer.h"

#include <algorithm>

#include "core/board/BoardPanel.h"
#include "core/records/HeadlessPage.h"

namespace {

int SecondsOfDay(const RecordClock& c) { return c.hours * 3600 + c.minutes * 60 + c.seconds; }

// From `from` to `to`, a later stamp of a smaller time being of the next day.
int SecondsBetween(const RecordClock& from, const RecordClock& to) {
    constexpr int kDay = 24 * 3600;
    return ((SecondsOfDay(to) - SecondsOfDay(from)) % kDay + kDay) % kDay;
}

// A board with no window whose chat pieces, and nothing else, go to `sink`.
class ChatOnlyPage : public HeadlessPage {
public:
    explicit ChatOnlyPage(RecordChatSink& sink) : m_sink(sink) {}
    void AppendChatPiece(const ChatPiece& piece) override { m_sink.AppendChatPiece(piece); }

private:
    RecordChatSink& m_sink;
};

}  // namespace

bool RecordPlayer::Load(CourseRecord record) {
    m_record = std::move(record);
    m_cursor = 0;
    if (!m_record.IsCourseRecord()) {
        m_record = CourseRecord();
        return false;
    }
    // The whole first event, continuation lines included, exactly as seeking back to line 0
    // replays it, so both show the same position.
    Replay(0, 0, true);
    ShowPosition();
    return true;
}

bool RecordPlayer::StepForward() {
    if (m_cursor >= m_record.LineCount()) return true;
    const RecordEvent event = m_record.EventAt(m_cursor);
    m_clock = ClockOf(event.text);
    m_cursor = event.next;
    ApplyRecordEvent(m_board, m_sink, event.text);
    return m_cursor >= m_record.LineCount();
}

bool RecordPlayer::StepBack() {
    if (m_cursor == 0 || m_record.LineCount() == 0) {
        m_cursor = 0;
        return true;
    }
    const std::size_t target = m_record.EventStartAtOrBefore(m_cursor - 1);
    Replay(0, target, false);
    ShowPosition();
    m_cursor = target;
    return m_cursor == 0;
}

bool RecordPlayer::SeekTo(std::size_t line) {
    if (m_record.LineCount() == 0) return false;
    // A line inside the event at the cursor is where the player already is.
    const std::size_t target =
        m_record.EventStartAtOrBefore(std::min(line, m_record.LineCount() - 1));
    if (target == m_cursor) return false;
    // Forward from the present position; anything else replays from the start.
    const std::size_t from = m_cursor < target ? m_cursor : 0;
    m_cursor = target;
    Replay(from, target, true);
    ShowPosition();
    return true;
}

void RecordPlayer::Replay(std::size_t from, std::size_t to, bool withMarks) {
    m_board.EditSharedGameSilently([&](MoveList& main) {
        if (from == 0) {
            // A damaged snapshot replays as nothing, as it plays: from an empty board.
            main.m_total = main.m_current = 0;
            if (withMarks) main.m_marks.clear();
        }
        std::size_t line = from;
        do {
            const RecordEvent event = m_record.EventAt(line);
            QuickReplay(main, event.text, withMarks);
            m_clock = ClockOf(event.text);
            line = event.next;
        } while (line < to);
    });
}

void RecordPlayer::ShowPosition() {
    m_board.RebuildJudge();
    m_board.ShowJumpNumber();
    m_board.RedrawBoard();
    m_board.FollowLastShown();
}

void RecordPlayer::WriteChatUpToCursor(RecordChatSink& sink) const {
    ChatOnlyPage page(sink);
    BoardPanel scratch(page);
    for (std::size_t line = 0; line < m_cursor && line < m_record.LineCount();) {
        const RecordEvent event = m_record.EventAt(line);
        // The scratch page's own sink plays nothing: the sounds of 306 and 316 stay quiet.
        ApplyRecordEvent(scratch, page, event.text);
        line = event.next;
    }
}

RecordClock RecordPlayer::LastClock() const {
    if (m_record.LineCount() == 0) return {};
    const std::size_t last = m_record.EventStartAtOrBefore(m_record.LineCount() - 1);
    return ClockOf(m_record.EventAt(last).text);
}

int RecordPlayer::ElapsedSeconds() const {
    if (m_record.LineCount() == 0) return 0;
    return SecondsBetween(ClockOf(m_record.EventAt(0).text), m_clock);
}

int RecordPlayer::LengthSeconds() const {
    if (m_record.LineCount() == 0) return 0;
    return SecondsBetween(ClockOf(m_record.EventAt(0).text), LastClock());
}

int RecordPlayer::SecondsToNext() const {
    if (m_cursor >= m_record.LineCount()) return 0;
    return SecondsBetween(m_clock, ClockOf(m_record.EventAt(m_cursor).text));
}

int RecordPlayer::SecondsBack() const {
    if (m_cursor == 0 || m_record.LineCount() == 0) return 0;
    // Back past the event last played: the clock becomes the one of the event before it.
    const std::size_t last = m_record.EventStartAtOrBefore(m_cursor - 1);
    if (last == 0) return 0;
    const std::size_t before = m_record.EventStartAtOrBefore(last - 1);
    return SecondsBetween(ClockOf(m_record.EventAt(before).text), m_clock);
}
