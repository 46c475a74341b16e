// Course-record files: line ends, events with continuation lines, stamps, snapshots, the writer.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "core/records/CourseRecord.h"

namespace {

using ::testing::ElementsAre;

// Follows a course record from raw bytes to decoded events and back to disk. FromBytes and
// ReadFile split the bytes into lines without their ends; EventAt joins a stamped line with the
// unstamped lines after it and tells where the next event starts. ClockOf, EventCode and
// ParseSnapshot then read the text of one event by fixed offsets. AppendRecordLine and
// CreateEmptyRecord do the writing, and the file tests read their output back. These sample lines
// are the input for the line-end styles.
const std::vector<std::string> kExampleLines = {
    "<20:15:03>[300]000000",
    "<20:15:10>[202]000HH{Author}(\xBD\xCC\xCA\xA6)",
    "<20:15:12>[202]001II{Author}(\xBD\xCC\xCA\xA6)",
    "<20:15:20>[212]00002HHA{Author}(\xBD\xCC\xCA\xA6)",
    "<20:15:31>[100]00{Author}(\xBD\xCC\xCA\xA6)<4>\xBF\xB4\xD5\xE2\xC0\xEF",
};

// With lastEnd false the last line stays unterminated, like a file whose final line end is
// missing: "a" and "b" with "\n" give "a\nb".
std::string Join(const std::vector<std::string>& lines, std::string_view end, bool lastEnd) {
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes += lines[i];
        if (lastEnd || i + 1 < lines.size()) bytes += end;
    }
    return bytes;
}

struct LineEndCase {
    const char* name;
    std::string_view end;
    bool lastEnd;
};

class CourseRecordLineEnds : public ::testing::TestWithParam<LineEndCase> {};

// The style must leave no mark on the result: the same lines come back whatever separated them,
// and an unterminated last line still counts.
TEST_P(CourseRecordLineEnds, EveryStyleReadsLikeCrLf) {
    const auto& c = GetParam();
    const CourseRecord record = CourseRecord::FromBytes(Join(kExampleLines, c.end, c.lastEnd));
    EXPECT_EQ(record.Lines(), kExampleLines);
    EXPECT_TRUE(record.IsCourseRecord());
}

// The names become part of the test names, where GoogleTest accepts letters and digits; that is
// why the styles are spelled out and not shown as escapes.
INSTANTIATE_TEST_SUITE_P(Styles, CourseRecordLineEnds,
                         ::testing::Values(LineEndCase{"CrLf", "\r\n", true},
                                           LineEndCase{"CrCrLf", "\r\r\n", true},
                                           LineEndCase{"Lf", "\n", true},
                                           LineEndCase{"Cr", "\r", true},
                                           LineEndCase{"CrLfNoLastEnd", "\r\n", false},
                                           LineEndCase{"CrCrLfNoLastEnd", "\r\r\n", false},
                                           LineEndCase{"EmptyLinesBetween", "\r\n\r\n\n\r", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run of CR and LF bytes, in whatever mixture, acts as one line end, and a run at the start
// yields no empty first line. Chat text with a blank line in it therefore comes back without that
// line.
TEST(CourseRecordLines, MixedEndsAndEmptyLinesLeaveNoStrayBytes) {
    const CourseRecord record =
        CourseRecord::FromBytes("\r\n<20:15:03>[300]000000\r\r\nb\rc\n\nd\r\r\r\ne");
    EXPECT_THAT(record.Lines(), ElementsAre("<20:15:03>[300]000000", "b", "c", "d", "e"));
}

// A record needs at least two lines, and the first must be a stamped lesson start. The third text
// has both of its lines stamped but in the wrong order, and the fourth lacks the "<" of its stamp.
TEST(CourseRecordLines, FileLevelRules) {
    EXPECT_FALSE(CourseRecord::FromBytes("<20:15:03>[300]000000\r\n").IsCourseRecord());
    EXPECT_FALSE(CourseRecord::FromBytes("").IsCourseRecord());
    EXPECT_FALSE(CourseRecord::FromBytes("<20:15:03>[202]000HH{a}(b)\r\n<20:15:03>[300]000000\r\n")
                     .IsCourseRecord());
    EXPECT_FALSE(CourseRecord::FromBytes("20:15:03>[300]000000\r\nx\r\n").IsCourseRecord());
    // A continuation line is enough for the second line.
    EXPECT_TRUE(CourseRecord::FromBytes("<20:15:03>[300]000000\r\nx").IsCourseRecord());
}

TEST(CourseRecordEvents, ContinuationLinesJoinWithCrLf) {
    const CourseRecord record = CourseRecord::FromBytes(
        "<20:15:03>[300]000000\r\n"
        "<20:15:31>[100]00{Author}(t)<4>one\r\n"
        "two\r\n"
        "three\r\n"
        "<20:15:40>[207]00{Author}(t)\r\n");
    ASSERT_EQ(record.LineCount(), 5u);
    EXPECT_EQ(record.EventCount(), 3u);

    const RecordEvent chat = record.EventAt(1);
    EXPECT_EQ(chat.text, "<20:15:31>[100]00{Author}(t)<4>one\r\ntwo\r\nthree");
    // The index of the line after the last continuation: 1 + 3 = 4. Passing it to EventAt again
    // walks through the record.
    EXPECT_EQ(chat.next, 4u);

    const RecordEvent last = record.EventAt(4);
    EXPECT_EQ(last.text, "<20:15:40>[207]00{Author}(t)");
    // At the last event next equals LineCount, which is where such a walk has to stop.
    EXPECT_EQ(last.next, 5u);

    EXPECT_EQ(record.EventStartAtOrBefore(3), 1u);
    EXPECT_EQ(record.EventStartAtOrBefore(2), 1u);
    EXPECT_EQ(record.EventStartAtOrBefore(4), 4u);
    // An index beyond the end is accepted and leads to the last event.
    EXPECT_EQ(record.EventStartAtOrBefore(99), 4u);
}

// A stamp is recognised by its brackets and colons, not by digits, so chat text of that shape cuts
// the message short and becomes an event. It has no code, so readers must be ready for an event
// without one.
TEST(CourseRecordEvents, StampLikeContinuationStartsANewEvent) {
    const CourseRecord record = CourseRecord::FromBytes(
        "<20:15:03>[300]000000\r\n"
        "<20:15:31>[100]00{A}(t)<4>see\r\n"
        "<ab:cd:ef>not a stamp but read as one\r\n");
    EXPECT_EQ(record.EventCount(), 3u);
    EXPECT_EQ(record.EventAt(1).text, "<20:15:31>[100]00{A}(t)<4>see");
    EXPECT_EQ(record.EventAt(2).text, "<ab:cd:ef>not a stamp but read as one");
    EXPECT_EQ(EventCode(record.EventAt(2).text), std::nullopt);
}

TEST(CourseRecordEvents, LinesBeforeTheFirstStampBelongToLineZero) {
    const CourseRecord record = CourseRecord::FromBytes("junk\r\nmore\r\n<20:15:03>[207]00{a}(b)");
    EXPECT_EQ(record.EventAt(0).text, "junk\r\nmore");
    EXPECT_EQ(record.EventAt(0).next, 2u);
    EXPECT_EQ(record.EventStartAtOrBefore(1), 0u);
}

TEST(CourseRecordFields, ClockCodeAndStamp) {
    EXPECT_EQ(ClockOf("<20:15:03>[300]000000"), (RecordClock{20, 15, 3}));
    // Digits are not checked: ':' is one above '9'.
    EXPECT_EQ(ClockOf("<0::59:9:>x"), (RecordClock{10, 59, 100}));
    EXPECT_EQ(TimeStamp({7, 5, 9}), "<07:05:09>");

    EXPECT_EQ(EventCode("<20:15:03>[300]000000"), MessageCode::StartLesson);
    EXPECT_EQ(EventCode("<20:15:03>[209]00{a}(b)"), MessageCode::EnterRoom);
    // Here the digits are checked, unlike in the stamp, and the "[" must follow the stamp at once:
    // a blank between them, as in the last check, means no code.
    EXPECT_EQ(EventCode("<20:15:03>[2x2]00{a}(b)"), std::nullopt);
    EXPECT_EQ(EventCode("<20:15:03>[20]"), std::nullopt);
    EXPECT_EQ(EventCode("<20:15:03> [202]000HH{a}(b)"), std::nullopt);
}

TEST(CourseRecordSnapshot, MovesAndMarks) {
    const auto empty = ParseSnapshot("<20:15:03>[300]000000");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->total, 0);
    EXPECT_TRUE(empty->moves.empty());
    EXPECT_TRUE(empty->marks.empty());
    // Shorter than the counts: still the empty board.
    EXPECT_TRUE(ParseSnapshot("<20:15:03>[300]00")->moves.empty());

    // Behind the ten-byte stamp and the five-byte code come total "002" and current "002", so the
    // moves start at byte 21, three bytes each, and the six-byte marks follow them.
    const auto two = ParseSnapshot("<20:15:03>[300]0020020HH1II002HHA");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->total, 2);
    EXPECT_EQ(two->current, 2);
    EXPECT_THAT(two->moves, ElementsAre("0HH", "1II"));
    EXPECT_THAT(two->marks, ElementsAre("002HHA"));

    // A remainder shorter than six bytes is dropped.
    EXPECT_THAT(ParseSnapshot("<20:15:03>[300]0010010HH001HHA00")->marks, ElementsAre("001HHA"));
}

TEST(CourseRecordSnapshot, MarksOfAnEarlierPositionStartAfterItsMoves) {
    // Three moves, position 1: the marks are read from 21 + 3 bytes on.
    const auto s = ParseSnapshot("<20:15:03>[300]0030010HH1II0JJ001KKA");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->current, 1);
    EXPECT_THAT(s->moves, ElementsAre("0HH", "1II", "0JJ"));
    EXPECT_THAT(s->marks, ElementsAre("1II0JJ", "001KKA"));
}

// Four ways to be wrong: a total "0x2" that is no number, a position of 2 in a game of 1 move, two
// moves announced with bytes for one, and 226 announced with a single byte behind the counts.
TEST(CourseRecordSnapshot, MalformedCountsAreRejected) {
    for (const char* text : {"<20:15:03>[300]0x20020HH1II", "<20:15:03>[300]0010020HH",
                             "<20:15:03>[300]0020020HH", "<20:15:03>[300]226000x"}) {
        EXPECT_EQ(ParseSnapshot(text), std::nullopt) << text;
    }
}

// Gives each test a folder named after it, so tests do not see each other's files. The folder is
// removed before it is created, because a run that was broken off may have left files that
// AppendRecordLine would add to.
class CourseRecordFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::path(::testing::TempDir()) /
                ("course_record_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    static std::string Contents(const std::filesystem::path& path) {
        // A failed read turns into a text no test expects, so it shows up as a readable mismatch
        // and cannot pass for an empty file.
        return ReadFileBytes(path).value_or("(unreadable)");
    }

    std::filesystem::path m_dir;
};

TEST_F(CourseRecordFiles, AppendCreatesThenKeepsWhatIsThere) {
    const auto path = m_dir / "Record.lcr";
    ASSERT_TRUE(AppendRecordLine(path, "<20:15:03>[300]000000"));
    // The line end inside the text is written as it is: the file gains two lines, which reading
    // joins into one event again, so the chat message survives the round trip.
    ASSERT_TRUE(AppendRecordLine(path, "<20:15:31>[100]00{A}(t)<4>one\r\ntwo"));
    EXPECT_EQ(Contents(path), "<20:15:03>[300]000000\r\n<20:15:31>[100]00{A}(t)<4>one\r\ntwo\r\n");

    const auto read = CourseRecord::ReadFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->EventCount(), 2u);
    EXPECT_EQ(read->EventAt(1).text, "<20:15:31>[100]00{A}(t)<4>one\r\ntwo");
}

TEST_F(CourseRecordFiles, EmptyPathWritesNothingAndFailuresAreReported) {
    // An empty path counts as success, so a caller with no record to write needs no special case;
    // true does not prove that something was written.
    EXPECT_TRUE(AppendRecordLine(std::filesystem::path(), "x"));
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
    EXPECT_FALSE(AppendRecordLine(m_dir, "x"));  // a folder
    // Missing parent folders are not created; the caller has to do that first.
    EXPECT_FALSE(AppendRecordLine(m_dir / "missing" / "a.lcr", "x"));
    EXPECT_FALSE(CreateEmptyRecord(m_dir / "missing" / "a.lcr"));
    EXPECT_EQ(CourseRecord::ReadFile(m_dir / "none.lcr"), std::nullopt);
    // A folder opens as a stream but holds no bytes to read.
    EXPECT_EQ(CourseRecord::ReadFile(m_dir), std::nullopt);
    EXPECT_EQ(ReadFileBytes(m_dir), std::nullopt);
}

TEST_F(CourseRecordFiles, BytesAreReadUntouched) {
    // GBK text, stray line ends, a zero byte and a trail byte that is a delimiter.
    const std::string bytes = std::string("\xCE\xE5\xD7\xD3\r\r\n") + '\0' + "\x82}\n\r";
    const auto path = m_dir / "Bytes.lcr";
    ASSERT_TRUE(AppendRecordLine(path, bytes));
    // The closing CR LF is the only difference: nothing is translated on the way out or in, not
    // even the lone "\n\r" at the end of the text.
    EXPECT_EQ(ReadFileBytes(path), bytes + "\r\n");
    ASSERT_TRUE(CreateEmptyRecord(path));
    EXPECT_EQ(ReadFileBytes(path), "");
}

// The order matters for a download: CreateEmptyRecord comes first and drops an older file of that
// name, then the lines are appended. Without it the new lines would land behind "old".
TEST_F(CourseRecordFiles, CreateTruncatesForADownload) {
    const auto path = m_dir / "Download.lcr";
    ASSERT_TRUE(AppendRecordLine(path, "old"));
    ASSERT_TRUE(CreateEmptyRecord(path));
    EXPECT_EQ(Contents(path), "");
    ASSERT_TRUE(AppendRecordLine(path, "new"));
    EXPECT_EQ(Contents(path), "new\r\n");
}

TEST(CourseRecordWriter, StreamGetsTheLineAndCrLf) {
    std::ostringstream out;
    ASSERT_TRUE(AppendRecordLine(out, "<20:15:03>[300]000000"));
    EXPECT_EQ(out.str(), "<20:15:03>[300]000000\r\n");
    // The writer ends its line itself, so the next text starts on a fresh one; without the CR LF
    // both would merge into a single line.
    EXPECT_EQ(CourseRecord::FromBytes(out.str() + "<20:15:10>[207]00{a}(b)").LineCount(), 2u);
}

}  // namespace
