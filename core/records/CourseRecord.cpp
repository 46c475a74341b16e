// Course-record files: lines, events, stamps, snapshots and the line writer.
#include "core/records/CourseRecord.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/board/MoveCode.h"

namespace {

// The 10-byte stamp, the 5-byte code and two counts of 3 digits: 10 + 5 + 3 + 3 = 21.
constexpr std::size_t kSnapshotHead = 21;  // stamp, "[300]", TTT and CCC

// Compares the char directly: GBK bytes may be negative as char, and std::isdigit must not be
// given those unconverted.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Three decimal digits at `at`, or -1.
int ThreeDigits(std::string_view text, std::size_t at) {
    if (text.size() < at + 3) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 3; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// One pass, with `start` at the first byte of the open line. GBK trail bytes are 0x40 or above, so
// a CR or LF byte is never half of a character.
CourseRecord CourseRecord::FromBytes(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    auto endLine = [&](std::size_t end, std::size_t skip) {
        // An empty line is dropped: in "a\n\nb" the second LF finds end and start both at 2.
        // Indexes therefore count stored lines, not those of the file.
        if (end > start) lines.emplace_back(bytes.substr(start, end - start));
        i = end + skip;
        start = i;
    };
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\n') {
            endLine(i, 1);
        } else if (c == '\r') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                endLine(i, 2);
            } else if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
                endLine(i, 3);
            } else {
                endLine(i, 1);
            }
        } else {
            ++i;
        }
    }
    // The last line may lack a line end.
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return CourseRecord(std::move(lines));
}

std::optional<CourseRecord> CourseRecord::ReadFile(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return FromBytes(*bytes);
}

// Looks only at the marker of the first line, not at its counts, so a record with a damaged
// snapshot still passes. The size test also keeps front() off an empty list.
bool CourseRecord::IsCourseRecord() const {
    return m_lines.size() >= 2 && IsSnapshotLine(m_lines.front());
}

RecordEvent CourseRecord::EventAt(std::size_t index) const {
    RecordEvent event;
    if (index >= m_lines.size()) {
        event.next = m_lines.size();
        return event;
    }
    event.text = m_lines[index];
    std::size_t j = index + 1;
    for (; j < m_lines.size() && !IsEventLine(m_lines[j]); ++j) {
        event.text += "\r\n";
        event.text += m_lines[j];
    }
    event.next = j;
    return event;
}

std::size_t CourseRecord::EventStartAtOrBefore(std::size_t index) const {
    if (m_lines.empty()) return 0;
    // An index past the end counts as the last line.
    if (index >= m_lines.size()) index = m_lines.size() - 1;
    while (index > 0 && !IsEventLine(m_lines[index])) --index;
    return index;
}

std::size_t CourseRecord::EventCount() const {
    if (m_lines.empty()) return 0;
    std::size_t count = 1;
    for (std::size_t i = 1; i < m_lines.size(); ++i) {
        if (IsEventLine(m_lines[i])) ++count;
    }
    return count;
}

// The length test must come first, as it covers the fixed reads up to byte 9. The digits are not
// checked.
bool IsEventLine(std::string_view line) {
    return line.size() >= CourseRecord::kStampLength && line[0] == '<' && line[3] == ':' &&
           line[6] == ':' && line[9] == '>';
}

bool IsSnapshotLine(std::string_view line) {
    // IsEventLine has proved 10 bytes, so substr(10, 5) cannot throw; on a bare stamp it is empty
    // and does not match.
    return IsEventLine(line) && line.substr(10, 5) == "[300]";
}

RecordClock ClockOf(std::string_view event) {
    RecordClock clock;
    // Text too short for a stamp gives 00:00:00.
    if (event.size() < CourseRecord::kStampLength) return clock;
    auto pair = [&](std::size_t at) { return (event[at] - '0') * 10 + (event[at + 1] - '0'); };
    clock.hours = pair(1);
    clock.minutes = pair(4);
    clock.seconds = pair(7);
    return clock;
}

std::string TimeStamp(const RecordClock& clock) {
    // %02d sets a minimum width only. Three 32-bit ints of up to 11 characters, four marks and the
    // NUL take 38 bytes at most.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<%02d:%02d:%02d>", clock.hours, clock.minutes,
                  clock.seconds);
    return buffer;
}

std::optional<MessageCode> EventCode(std::string_view event) {
    // The stamp holds no bracket, so a well-formed message starts right after it; anything else
    // would put every fixed field at the wrong offset.
    if (event.size() < 15 || event[10] != '[' || event[14] != ']') return std::nullopt;
    const int code = ThreeDigits(event, 11);
    if (code < 0) return std::nullopt;
    // Any value from 0 to 999 is cast, named in the enum or not, so a switch on the result needs a
    // default.
    return static_cast<MessageCode>(code);
}

std::optional<RecordSnapshot> ParseSnapshot(std::string_view event) {
    RecordSnapshot snapshot;
    // Tested before the counts are read, so a bare "[300]" is an empty board and not an error.
    if (event.size() <= kSnapshotHead) return snapshot;
    snapshot.total = ThreeDigits(event, 15);
    snapshot.current = ThreeDigits(event, 18);
    if (snapshot.total < 0 || snapshot.current < 0 || snapshot.total > kMaxMoves ||
        snapshot.current > snapshot.total) {
        return std::nullopt;
    }
    // With TTT = 2 the moves fill bytes 21 to 26 and movesEnd is 27; a shorter event is refused
    // whole.
    const std::size_t movesEnd = kSnapshotHead + 3 * static_cast<std::size_t>(snapshot.total);
    if (event.size() < movesEnd) return std::nullopt;
    for (int k = 0; k < snapshot.total; ++k) {
        snapshot.moves.emplace_back(event.substr(kSnapshotHead + 3 * k, 3));
    }
    // With TTT and CCC both 2 the first mark is bytes 27 to 32. A tail of fewer than 6 bytes is
    // ignored, and the entries are not checked here.
    for (std::size_t at = kSnapshotHead + 3 * static_cast<std::size_t>(snapshot.current);
         at + 6 <= event.size(); at += 6) {
        snapshot.marks.emplace_back(event.substr(at, 6));
    }
    return snapshot;
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload does not throw; a missing path answers false and then fails to open
    // below.
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail bit of `bytes`, not of `in`, so it returns an empty string and
    // not nullopt.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

bool AppendRecordLine(std::ostream& out, std::string_view line) {
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.write("\r\n", 2);
    // Flushing here lets a failed write show in this call's result.
    out.flush();
    return static_cast<bool>(out);
}

bool AppendRecordLine(const std::filesystem::path& path, std::string_view line) {
    if (path.empty()) return true;
    // Binary mode keeps CR LF as written; text mode on Windows would make it CR CR LF.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    if (!AppendRecordLine(out, line)) return false;
    // Closed by hand because the destructor would drop an error from closing.
    out.close();
    return !out.fail();
}

bool CreateEmptyRecord(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.close();
    return !out.fail();
}
