// Course-record files: cutting GBK bytes into lines and events, the parts of an event (clock,
// code, name, snapshot) and the line writer. Pure C++; files are opened only at a caller's path.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/protocol/MessageCode.h"

// The time of an event as written in its stamp; the digits are taken as they are.
struct RecordClock {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool operator==(const RecordClock&) const = default;
};

// One event: its text (event line and continuation lines joined with CR LF) and the index of the
// line after it (the next event line or the line count).
struct RecordEvent {
    std::string text;
    std::size_t next = 0;
};

// The whole-board position of a [300] event.
struct RecordSnapshot {
    int total = 0;                   // TTT
    int current = 0;                 // CCC
    std::vector<std::string> moves;  // TTT codes of 3 bytes, as written
    std::vector<std::string> marks;  // 6-byte entries taken from 21 + 3 x CCC on
};

class CourseRecord {
public:
    static constexpr std::size_t kStampLength = 10;

    CourseRecord() = default;
    explicit CourseRecord(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    // Every non-empty line of `bytes`; CR LF, CR CR LF, LF and CR each end a line.
    static CourseRecord FromBytes(std::string_view bytes);
    // nullopt when the file cannot be opened or read.
    static std::optional<CourseRecord> ReadFile(const std::filesystem::path& path);

    const std::vector<std::string>& Lines() const { return m_lines; }
    std::size_t LineCount() const { return m_lines.size(); }

    // At least two lines and a snapshot first; otherwise the file is not a course record.
    bool IsCourseRecord() const;

    // The event that starts at line `index` (an event line, or line 0 whatever it holds).
    RecordEvent EventAt(std::size_t index) const;
    // The nearest event line at or before `index`; 0 when there is none.
    std::size_t EventStartAtOrBefore(std::size_t index) const;
    // Number of events the record holds (line 0 always starts one).
    std::size_t EventCount() const;

private:
    std::vector<std::string> m_lines;
};

// "<", ":" , ":" and ">" at bytes 0, 3, 6 and 9.
bool IsEventLine(std::string_view line);
// An event line whose bytes 10..14 are "[300]".
bool IsSnapshotLine(std::string_view line);

// The stamp of an event: hours from bytes 1 and 2, minutes from 4 and 5, seconds from 7 and 8.
RecordClock ClockOf(std::string_view event);
// "<%02d:%02d:%02d>".
std::string TimeStamp(const RecordClock& clock);

// The message code: three digits in "[...]" right after the stamp; nothing when there are none.
std::optional<MessageCode> EventCode(std::string_view event);

// The snapshot of a [300] event; an event of 21 bytes or less is the empty board. nullopt when the
// counts are not digits, exceed 225, CCC exceeds TTT or the moves are cut short.
std::optional<RecordSnapshot> ParseSnapshot(std::string_view event);

// The whole file's bytes, untouched. nullopt when it cannot be opened or read; a folder counts
// as unreadable, though the stream library opens one.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Writer. Each line gets CR LF. Appending creates a missing file and never truncates one; an
// empty path writes nothing and is not an error. All return false when the file fails.
bool AppendRecordLine(std::ostream& out, std::string_view line);
bool AppendRecordLine(const std::filesystem::path& path, std::string_view line);
// Creates an empty file, truncating an existing one (the start of a download).
bool CreateEmptyRecord(const std::filesystem::path& path);
