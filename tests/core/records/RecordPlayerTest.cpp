// Course-record playback: what each event does to the board and the chat, and seeking, stepping
// back and playing forward landing on the same position.
#include <gmock/gmock.h>

#include <map>

#include "core/board/BoardPanel.h"
#include "core/records/RecordPlayer.h"
#include "support/core/ChatLinesRecorder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a RecordPlayer and a real BoardPanel with small hand-built course records, while a fake
// host and a fake chat sink keep what they are given. Small helpers write the stamped lines, and
// PositionOf reduces a board to a comparable value. The seek tests play a record forward once,
// keep the position in front of each event line, and then expect seeking and stepping back to
// arrive at the same ones. The cursor names the next line to play, so the position at cursor n
// holds the events before line n and not line n itself. The later tests pass single events to
// ApplyRecordEvent and check the chat, the sounds and the board.
constexpr std::uint32_t kPurple = 0xC000C0;
const std::string kRole = "\xBD\xCC\xCA\xA6";  // 教师

// Stands in for the page around the board. It keeps the board's own announcements and the last
// number sent to the jump field, and ignores drawing requests for single cells.
class SilentHost : public BoardHost {
public:
    void InvalidateCell(int, int) override {}
    void InvalidateBoard() override { ++boards; }
    void InvalidateIndicator() override {}
    bool MoveSoundEnabled() const override { return false; }
    void PlayBoardSound(BoardSound) override {}
    void AppendChatPiece(const ChatPiece& piece) override { announcements.push_back(piece); }
    void RefreshControls() override {}
    void ShowJumpNumber(int number) override { jumpField = number; }

    int boards = 0;
    // Starts at -1 so that a jump number of 0, which an empty snapshot shows, differs from no
    // number shown.
    int jumpField = -1;
    std::vector<ChatPiece> announcements;
};

// Stores chat pieces and sound file names in the order they arrive. infoSound plays the part of
// the user's setting, which a test can switch off.
class RecordingSink : public RecordChatSink {
public:
    void AppendChatPiece(const ChatPiece& piece) override { chat.push_back(piece); }
    bool InfoSoundEnabled() const override { return infoSound; }
    void PlaySound(std::string_view file) override { sounds.emplace_back(file); }

    // The chat as lines of text, pieces joined.
    std::vector<std::string> Lines() const { return LinesOf(chat); }

    bool infoSound = true;
    std::vector<ChatPiece> chat;
    std::vector<std::string> sounds;
};

// "[202]000HH{Author}(教师)" from "202" and the fields "0HH".
std::string Message(std::string_view code, std::string_view fields) {
    // The fields go between the "00" and the author. Loads [201] and chats [100] carry their data
    // behind the author, so the tests write those messages out by hand.
    return "[" + std::string(code) + "]00" + std::string(fields) + "{Author}(" + kRole + ")";
}

std::string Stamped(std::string_view message, int second = 0) {
    // The second must stay in 0 to 59; Record takes its counter modulo 60 for that reason.
    return TimeStamp({20, 15, second}) + std::string(message);
}

// A record from its snapshot message and the messages that follow, one second apart.
CourseRecord Record(std::string_view snapshot, const std::vector<std::string>& messages) {
    // The snapshot gets second 0 and the first message second 1, so in a short record the clock
    // tells which message was played last.
    std::vector<std::string> lines{Stamped(snapshot)};
    int second = 1;
    for (const std::string& message : messages) {
        // A message may carry its own continuation lines.
        const CourseRecord part = CourseRecord::FromBytes(Stamped(message, second++ % 60));
        // Only the first line of a split message has a stamp; the rest become continuation lines.
        // They count as lines of the record, so line numbers and message numbers drift apart after
        // a chat of several lines.
        lines.insert(lines.end(), part.Lines().begin(), part.Lines().end());
    }
    return CourseRecord(std::move(lines));
}

// Runs to m_total and not to m_current, so moves that were stepped back over but are still stored
// take part in a comparison.
std::string Moves(const MoveList& list) {
    std::string codes;
    for (int i = 0; i < list.m_total; ++i) codes += MoveCodeOf(list.m_moves[i]);
    return codes;
}

// What a position is made of: counters, stored moves, marks and the referee's forbidden list.
struct Position {
    // total counts the stored moves and current the ones shown. After two moves and one step back
    // they are 2 and 1.
    int total = 0;
    int current = 0;
    std::string moves;
    std::string marks;
    // Compared as a list, so two positions are equal only if the referee gives the same points in
    // the same order.
    std::vector<std::pair<int, int>> forbidden;
    bool operator==(const Position&) const = default;
};

// Used by the test library to print a failed comparison. Of the forbidden list only the size is
// printed, so two positions can differ there and still print alike.
std::ostream& operator<<(std::ostream& out, const Position& p) {
    out << "T=" << p.total << " C=" << p.current << " moves=" << p.moves << " marks=\"" << p.marks
        << "\" forbidden=" << p.forbidden.size();
    return out;
}

// Without marks the field stays empty, and the caller must empty the marks of the position it
// compares with.
Position PositionOf(const BoardPanel& board, bool withMarks = true) {
    Position p{board.MainList().m_total,
               board.MainList().m_current,
               Moves(board.MainList()),
               withMarks ? board.MainList().m_marks : std::string(),
               {}};
    for (const RenjuPoint& point : board.Judge().Forbidden())
        p.forbidden.emplace_back(point.x, point.y);
    return p;
}

// The order of the members matters: they are constructed from top to bottom, and the board is
// built from the host, the player from the board and the sink.
struct Player {
    SilentHost host;
    RecordingSink sink;
    BoardPanel board{host};
    RecordPlayer player{board, sink};
};

// The snapshot and the messages are held without stamps; Record adds those when the test runs.
struct SeekCase {
    const char* name;
    std::string snapshot;
    std::vector<std::string> messages;
};

// The test library finds this by argument type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const SeekCase& c, std::ostream* out) { *out << c.name; }

std::string Moves225() {
    std::string codes;
    // Fills the board row by row with alternating colours: i = 0 gives {1, 1, 0}, i = 16 gives {2,
    // 2, 0} and i = 224 gives {15, 15, 0}. No point repeats, so the 225 moves take up the whole
    // board.
    for (int i = 0; i < 225; ++i) codes += MoveCodeOf({1 + i % 15, 1 + i / 15, i % 2});
    return "[201]00{Author}(" + kRole + ")225" + codes;
}

// A snapshot holds the total and the current move in three digits each, then three bytes a move
// and six a mark. "0030030HH1II0JJ001KKA003LLB002HHC" is 3 moves with 3 shown, the moves 0HH, 1II
// and 0JJ, and marks for moves 1, 3 and 2. The cases aim at places where a seek that merely counts
// moves would go wrong: steps at either end, jumps out of range, moves played after a step back,
// and events that must be skipped.
const SeekCase kSeekCases[] = {
    {"PlainMoves",
     "[300]000000",
     {Message("202", "0HH"), Message("202", "1II"), Message("202", "0JJ"), Message("202", "1GG")}},
    {"BackAtMoveOne",
     "[300]000000",
     {Message("202", "0HH"), Message("203", ""), Message("203", ""), Message("202", "1II")}},
    {"BackOnEmptyBoard", "[300]000000", {Message("203", ""), Message("202", "0HH")}},
    {"ForwardAtLastMove",
     "[300]000000",
     {Message("202", "0HH"), Message("202", "1II"), Message("204", ""), Message("203", ""),
      Message("204", ""), Message("204", "")}},
    {"FirstOnEmptyBoard",
     "[300]000000",
     {Message("205", ""), Message("206", ""), Message("202", "0HH"), Message("205", "")}},
    {"JumpToZero",
     "[300]000000",
     {Message("202", "0HH"), Message("202", "1II"), Message("202", "0JJ"), Message("208", "000"),
      Message("202", "1KK")}},
    {"JumpsOutOfRange",
     "[300]000000",
     {Message("208", "005"), Message("202", "0HH"), Message("202", "1II"), Message("208", "099"),
      Message("208", "001"), Message("208", "226"), Message("206", "")}},
    {"LastAndFirst",
     "[300]000000",
     {Message("202", "0HH"), Message("202", "1II"), Message("202", "0JJ"), Message("205", ""),
      Message("206", ""), Message("205", ""), Message("202", "1AA")}},
    {"ClearAndLoad",
     "[300]000000",
     {Message("202", "0HH"), Message("207", ""), Message("205", ""),
      "[201]00{Author}(" + kRole + ")0030HH1II0JJ", Message("203", ""), Message("212", "002KKA"),
      "[201]00{Author}(" + kRole + ")000", Message("204", "")}},
    {"Marks",
     "[300]000000",
     {Message("212", "000HHA"), Message("202", "0HH"), Message("212", "001IIB"),
      Message("212", "001IIC"), Message("212", "001HHD"), Message("212", "001JJ "),
      Message("202", "1II"), Message("212", "002JJE"), Message("203", ""), Message("202", "1KK"),
      Message("212", "002LLF"), Message("212", "002LL "), Message("204", "")}},
    // Marks for a move that is not shown are kept for later, never replaced and not refused by
    // a stone of the shown position; seeking must keep them the same way.
    {"MarksOfAnotherMove",
     "[300]000000",
     {Message("202", "0HH"), Message("202", "1II"), Message("212", "001JJA"),
      Message("212", "001JJB"), Message("212", "001IIC"), Message("203", ""),
      Message("212", "001JJ "), Message("204", "")}},
    {"SnapshotWithMarks",
     "[300]0030030HH1II0JJ001KKA003LLB002HHC",
     {Message("203", ""), Message("212", "002MMD"), Message("202", "1NN")}},
    {"SnapshotBeforeItsEnd",
     "[300]0030010HH1II0JJ001KKA",
     {Message("204", ""), Message("206", ""), Message("202", "1NN")}},
    {"SnapshotAtMoveZero", "[300]0020000HH1II", {Message("204", ""), Message("203", "")}},
    {"MalformedEventsSkipped",
     "[300]000000",
     {Message("202", "0PH"), Message("202", "2HH"), Message("202", "0HH"), Message("209", ""),
      Message("212", "001II1"), Message("208", "0x1"), "[201]00Author(" + kRole + ")0010AA",
      "[201]00{Author}(" + kRole + ")0050AA", Message("203", "")}},
    {"ChatWithContinuationLines",
     "[300]000000",
     {Message("202", "0HH"), "[100]00{Author}(" + kRole + ")<4>one\r\ntwo\r\nthree",
      Message("202", "1II"), "[306]", "[316]a b", Message("203", "")}},
    {"MoveAfterAFullBoard",
     "[300]000000",
     {Moves225(), Message("202", "0HH"), Message("203", ""), Message("202", "1AA")}},
    // H8 is a three-three point throughout; each decided move is followed by a continuing one
    // (whose list holds H8) and stepped back onto.
    {"BackOntoDecidedPositions",
     "[300]000000",
     {Message("202", "0FH"), Message("202", "1AA"), Message("202", "0GH"), Message("202", "1AB"),
      Message("202", "0HF"), Message("202", "1AC"), Message("202", "0HG"), Message("202", "1AD"),
      Message("202", "0BM"), Message("202", "1AE"), Message("202", "0OO"), Message("203", ""),
      Message("203", ""),    Message("202", "1ON"), Message("202", "0HH"), Message("202", "1OM"),
      Message("203", ""),    Message("204", ""),    Message("203", ""),    Message("205", ""),
      Message("206", ""),    Message("203", "")}},
    {"DamagedSnapshot", "[300]00x000", {Message("202", "0HH"), Message("203", "")}},
};

class RecordSeek : public ::testing::TestWithParam<SeekCase> {
protected:
    // Builds the expected positions by playing forward, so the tests compare the player's other
    // ways of moving with this one and need no hand-written boards.
    void SetUp() override {
        m_record = Record(GetParam().snapshot, GetParam().messages);
        ASSERT_TRUE(m_forward.player.Load(m_record));
        // Load already shows the snapshot while the cursor is still 0, so this entry is taken
        // before any step.
        m_positions[0] = Of(m_forward.board);
        // StepForward returns true when it has played the last event, and the loop then ends
        // without storing that position. With two lines, the first step stores entry 1 and the
        // second ends the loop.
        while (!m_forward.player.StepForward()) {
            m_positions[m_forward.player.Cursor()] = Of(m_forward.board);
        }
        // Adds the position after the last event, under the cursor value that stands for the end
        // of the record.
        m_positions[m_record.LineCount()] = Of(m_forward.board);
    }

    Position Of(const BoardPanel& board, bool withMarks = true) const {
        return PositionOf(board, withMarks);
    }

    // The event lines after the first; seeking to line 0 from line 0 does nothing.
    std::vector<std::size_t> EventLines() const {
        std::vector<std::size_t> lines;
        for (std::size_t i = 1; i < m_record.LineCount(); ++i) {
            // Continuation lines are left out because the cursor does not stop on them, so
            // m_positions has no entry for them and at() would throw.
            if (IsEventLine(m_record.Lines()[i])) lines.push_back(i);
        }
        return lines;
    }

    CourseRecord m_record;
    // Stands at the end of the record once SetUp has run, which is where the step-back test
    // starts.
    Player m_forward;
    std::map<std::size_t, Position> m_positions;  // after the events before each event line
};

// Takes a fresh player for each line, so each seek starts from the loaded snapshot and cannot lean
// on an earlier seek.
TEST_P(RecordSeek, SeekFromTheStartEqualsPlayingForward) {
    for (std::size_t line : EventLines()) {
        Player seeker;
        ASSERT_TRUE(seeker.player.Load(m_record));
        ASSERT_TRUE(seeker.player.SeekTo(line));
        EXPECT_EQ(seeker.player.Cursor(), line);
        EXPECT_EQ(Of(seeker.board), m_positions.at(line)) << "line " << line;
        // The skipped events change the board but must not write their chat lines.
        EXPECT_THAT(seeker.sink.chat, IsEmpty());
    }
}

// Keeps one player for all the seeks, so anything a seek leaves behind on the board or in the
// player shows up in a later comparison.
TEST_P(RecordSeek, SeekForwardAndBackEqualsPlayingForward) {
    Player seeker;
    ASSERT_TRUE(seeker.player.Load(m_record));
    const std::vector<std::size_t> lines = EventLines();
    // Forward one event at a time, continuing from the present position, then back down.
    for (std::size_t line : lines) {
        seeker.player.SeekTo(line);
        EXPECT_EQ(Of(seeker.board), m_positions.at(line)) << "up to " << line;
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        // The first seek on the way down goes to the line where the player already stands. SeekTo
        // returns false for that, so the result is not asserted here, and the position must simply
        // stay as it is.
        seeker.player.SeekTo(*it);
        EXPECT_EQ(Of(seeker.board), m_positions.at(*it)) << "down to " << *it;
    }
    // Line 0 shows the snapshot's position again, marks included.
    ASSERT_TRUE(seeker.player.SeekTo(0));
    EXPECT_EQ(Of(seeker.board), m_positions.at(0));
}

TEST_P(RecordSeek, StepBackEqualsPlayingForwardExceptMarks) {
    bool atStart = false;
    while (!atStart) {
        atStart = m_forward.player.StepBack();
        const std::size_t cursor = m_forward.player.Cursor();
        // Marks are removed on both sides: the flag leaves them out of the actual position, and
        // the lambda clears them in a copy of the expected one. Moves, counters and forbidden
        // points must still agree.
        EXPECT_EQ(Of(m_forward.board, false),
                  [&] {
                      Position p = m_positions.at(cursor);
                      p.marks.clear();
                      return p;
                  }())
            << "back to " << cursor;
    }
    EXPECT_EQ(m_forward.player.Cursor(), 0u);
}

// The name becomes part of the test's name, so a case may use only letters, digits and underscores
// and must not share its name with another case.
INSTANTIATE_TEST_SUITE_P(Sequences, RecordSeek, ::testing::ValuesIn(kSeekCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The board-operation rules at the edges, where a naive replay would count differently.
TEST(RecordSeekEdges, CountersFollowTheBoardOperations) {
    struct Case {
        std::vector<std::string> messages;
        int total, current;
    };
    // Stepping back at move one stays there, and a jump to 000 with two stored moves shows move 1.
    // Only an empty board has 0 as its current move.
    const Case cases[] = {
        {{Message("202", "0HH"), Message("203", "")}, 1, 1},
        {{Message("202", "0HH"), Message("204", "")}, 1, 1},
        {{Message("205", "")}, 0, 0},
        {{Message("202", "0HH"), Message("202", "1II"), Message("208", "000")}, 2, 1},
        {{Message("208", "000")}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> messages = c.messages;
        messages.push_back(Message("207", ""));  // the seek target
        Player seeker;
        const CourseRecord record = Record("[300]000000", messages);
        ASSERT_TRUE(seeker.player.Load(record));
        ASSERT_TRUE(seeker.player.SeekTo(record.LineCount() - 1));
        EXPECT_EQ(seeker.board.MainList().m_total, c.total) << c.messages.back();
        EXPECT_EQ(seeker.board.MainList().m_current, c.current) << c.messages.back();
    }
}

// A first event that is damaged or runs over continuation lines: loading, playing it, seeking
// back to it and stepping back to it all show one position, and seeking into it does nothing.
struct FirstEventCase {
    const char* name;
    // Each string is one line of the record. A line break inside a string would not become a
    // continuation line here, because the record is built from the list itself.
    std::vector<std::string> lines;  // the snapshot line (unstamped) and its continuation lines
    int total, current;
    std::string moves, marks;
};

void PrintTo(const FirstEventCase& c, std::ostream* out) { *out << c.name; }

// Continuation lines are joined with "\r\n", and those two bytes count. In the first case two
// moves need six bytes, "0HH" and "\r\nX"; the second is no move and is dropped, so one move
// remains. In the second case "\r\nxxxx" fills exactly one six-byte mark, and "001IIA" behind it
// is read as the next. Counts that are damaged, too large or short of moves give an empty board,
// while a single bad move or mark is only skipped.
const FirstEventCase kFirstEventCases[] = {
    {"MovesCompletedByAContinuationLine", {"[300]0020020HH", "X"}, 1, 1, "0HH", ""},
    {"MarkBehindAContinuationLine", {"[300]0010010HH", "xxxx001IIA"}, 1, 1, "0HH", "001IIA"},
    {"MovesOnTheContinuationLine", {"[300]002002", "0HH1II"}, 0, 0, "", ""},
    {"ContinuationAfterAnEmptyBoard", {"[300]000000", "0HH"}, 0, 0, "", ""},
    {"TwoContinuationLines", {"[300]0010010HH", "a", "b001IIB"}, 1, 1, "0HH", "001IIB"},
    {"CountsNotDigits", {"[300]00x000"}, 0, 0, "", ""},
    {"CurrentBeyondTotal", {"[300]0010020HH"}, 0, 0, "", ""},
    {"TotalBeyondTheBoard", {"[300]226226"}, 0, 0, "", ""},
    {"MovesCutShort", {"[300]0030030HH1II"}, 0, 0, "", ""},
    {"HeadCutShort", {"[300]0"}, 0, 0, "", ""},
    {"InvalidMoveSkipped", {"[300]0030020HH2II1JJ"}, 2, 2, "0HH1JJ", ""},
    {"InvalidMoveBeforeTheCurrent", {"[300]0030012II0HH1JJ"}, 2, 1, "0HH1JJ", ""},
    {"SamePointTwice", {"[300]0020020HH1HH"}, 2, 2, "0HH1HH", ""},
    {"PartialMarkIgnored", {"[300]0010010HH001II"}, 1, 1, "0HH", ""},
    {"InvalidMarkSkipped", {"[300]0010010HH001IIa002JJB"}, 1, 1, "0HH", "002JJB"},
};

class RecordFirstEvent : public ::testing::TestWithParam<FirstEventCase> {
protected:
    // Puts a move, a mark and a step back behind the first event, so the board has changed before
    // a test returns to the snapshot.
    CourseRecord MakeRecord() const {
        std::vector<std::string> lines = GetParam().lines;
        // Only the first line gets a stamp; the others must stay without one to count as
        // continuations.
        lines.front() = Stamped(lines.front());
        lines.push_back(Stamped(Message("202", "0KK"), 1));
        lines.push_back(Stamped(Message("212", "000LLC"), 2));
        lines.push_back(Stamped(Message("203", ""), 3));
        return CourseRecord(std::move(lines));
    }
};

TEST_P(RecordFirstEvent, LoadPlaySeekAndStepBackShowOnePosition) {
    const FirstEventCase& c = GetParam();
    const CourseRecord record = MakeRecord();
    const std::size_t second = c.lines.size();  // the event line after the first event

    Player loaded;
    ASSERT_TRUE(loaded.player.Load(record));
    const Position atLoad = PositionOf(loaded.board);
    EXPECT_EQ(atLoad.total, c.total);
    EXPECT_EQ(atLoad.current, c.current);
    EXPECT_EQ(atLoad.moves, c.moves);
    EXPECT_EQ(atLoad.marks, c.marks);
    // Loading also sends the current move to the jump field, 0 for an empty board included.
    EXPECT_EQ(loaded.host.jumpField, c.current);

    // Seeking to a line inside the first event is where the player is: nothing to do.
    for (std::size_t line = 0; line < second; ++line) {
        EXPECT_FALSE(loaded.player.SeekTo(line)) << "line " << line;
        EXPECT_EQ(loaded.player.Cursor(), 0u);
        EXPECT_EQ(PositionOf(loaded.board), atLoad) << "line " << line;
    }

    Player played;
    ASSERT_TRUE(played.player.Load(record));
    // Load has already shown the snapshot, so playing it must give the same board again and must
    // not add its moves or marks a second time.
    EXPECT_FALSE(played.player.StepForward());
    // One step passes the continuation lines too, so with two of them the cursor goes from 0 to 3.
    EXPECT_EQ(played.player.Cursor(), second);
    EXPECT_EQ(PositionOf(played.board), atLoad) << "the first event played";
    EXPECT_TRUE(played.player.StepBack());
    EXPECT_EQ(PositionOf(played.board), atLoad) << "stepped back onto it";

    Player sought;
    ASSERT_TRUE(sought.player.Load(record));
    // Plays the move and the mark that follow the snapshot, so the seek to 0 has something to
    // undo.
    ASSERT_TRUE(sought.player.SeekTo(record.LineCount() - 1));
    ASSERT_TRUE(sought.player.SeekTo(0));
    EXPECT_EQ(sought.player.Cursor(), 0u);
    EXPECT_EQ(PositionOf(sought.board), atLoad) << "sought back to it";
    // The clock must return along with the board to the stamp of the first event.
    EXPECT_EQ(sought.player.Clock(), loaded.player.Clock());
    EXPECT_THAT(sought.sink.chat, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Snapshots, RecordFirstEvent, ::testing::ValuesIn(kFirstEventCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordPlayerLoad, SnapshotGoesOntoTheMainListWithoutChat) {
    Player p;
    p.board.SetMoveControl(kAlternateBlack);
    // Three moves, position 2; the marks start three bytes after move 2, so filler keeps them
    // on six-byte steps behind move 3.
    const CourseRecord record = Record("[300]0030020HH1II0JJ   002KKA002KKB", {Message("207", "")});
    ASSERT_TRUE(p.player.Load(record));
    EXPECT_EQ(p.board.MainList().m_total, 3);
    EXPECT_EQ(p.board.MainList().m_current, 2);
    EXPECT_EQ(Moves(p.board.MainList()), "0HH1II0JJ");
    EXPECT_EQ(p.board.MainList().m_marks, "002KKA");  // the second one does not replace it
    // Cell takes a column counted from 0 and a row counted from the top. H8 is column 7 and row 15
    // - 8 = 7, and J10 is column 9 and row 15 - 10 = 5.
    EXPECT_EQ(p.board.Judge().Cell(7, 7), RenjuJudge::kBlack);
    EXPECT_EQ(p.board.Judge().Cell(9, 5), RenjuJudge::kEmpty);  // move 3 is not shown
    EXPECT_EQ(p.host.jumpField, 2);
    EXPECT_EQ(p.board.MoveControlState(), kAlternateBlack);  // white played move 2
    EXPECT_EQ(p.player.Clock(), (RecordClock{20, 15, 0}));
    EXPECT_EQ(p.player.Cursor(), 0u);
    EXPECT_THAT(p.sink.chat, IsEmpty());
    EXPECT_THAT(p.host.announcements, IsEmpty());
}

TEST(RecordPlayerLoad, NotACourseRecordLeavesTheBoard) {
    Player p;
    // Puts a stone on the board beforehand, so a refused Load that cleared the board would be
    // noticed.
    p.board.AddMove("0HH");
    // The first record is refused for holding nothing but its snapshot, the second begins with a
    // clear instead of a snapshot.
    EXPECT_FALSE(p.player.Load(CourseRecord::FromBytes("<20:15:03>[300]000000\r\n")));
    EXPECT_FALSE(p.player.Load(CourseRecord::FromBytes("<20:15:03>[207]00{a}(b)\r\nx\r\n")));
    EXPECT_EQ(p.player.LineCount(), 0u);
    EXPECT_EQ(p.board.MainList().m_total, 1);
    // With no record loaded both steps report that the end is reached, so a loop that waits for
    // true stops at once.
    EXPECT_TRUE(p.player.StepForward());
    EXPECT_TRUE(p.player.StepBack());
    EXPECT_FALSE(p.player.SeekTo(3));
    EXPECT_EQ(p.board.MainList().m_total, 1);
}

TEST(RecordPlayerSteps, OneStoneRecordPlaysAndRewinds) {
    Player p;
    const CourseRecord record = CourseRecord::FromBytes(
        "<20:15:03>[300]000000\r\n<20:15:10>[202]000HH{Author}(" + kRole + ")\r\n");
    ASSERT_TRUE(p.player.Load(record));

    // The return value tells whether the record has ended, not whether something was played, so it
    // is false here because the stone is still to come.
    EXPECT_FALSE(p.player.StepForward());  // the snapshot: empty board, no chat
    EXPECT_EQ(p.board.MainList().m_total, 0);
    EXPECT_THAT(p.sink.chat, IsEmpty());

    EXPECT_TRUE(p.player.StepForward());  // the stone; the end of the record
    EXPECT_EQ(Moves(p.board.MainList()), "0HH");
    EXPECT_EQ(p.player.Clock(), (RecordClock{20, 15, 10}));
    EXPECT_THAT(p.sink.Lines(), ElementsAre("Author - \xBA\xDAH8"));  // 黑H8
    EXPECT_EQ(p.player.Cursor(), 2u);
    EXPECT_TRUE(p.player.StepForward());  // nothing left
    // One move writes three chat pieces. The count stays at 3 because the step past the end plays
    // nothing again.
    EXPECT_EQ(p.sink.chat.size(), 3u);

    EXPECT_FALSE(p.player.StepBack());
    EXPECT_EQ(p.player.Cursor(), 1u);
    EXPECT_EQ(p.board.MainList().m_total, 0);
    // The clock shows the last event in front of the cursor. With the stone taken back that is the
    // snapshot, stamped 20:15:03.
    EXPECT_EQ(p.player.Clock(), (RecordClock{20, 15, 3}));
    EXPECT_TRUE(p.player.StepBack());
    EXPECT_EQ(p.player.Cursor(), 0u);
    EXPECT_TRUE(p.player.StepBack());
    EXPECT_EQ(p.sink.chat.size(), 3u);  // stepping back writes nothing
}

// Playback keeps the lesson's own time: how far the played events reach from the first stamp,
// the whole length, and the waits forward and back, a record past midnight included.
TEST(RecordPlayerTime, ElapsedLengthAndTheGapsFollowTheStamps) {
    Player p;
    const CourseRecord record = CourseRecord::FromBytes(
        "<23:59:50>[300]000000\r\n<23:59:58>[202]000HH{A}(" + kRole +
        ")\r\n<23:59:58>[202]001II{A}(" + kRole + ")\r\n<00:00:14>[204]00{A}(" + kRole +
        ")\r\n");
    ASSERT_TRUE(p.player.Load(record));
    // From 23:59:50 it is 10 seconds to midnight and 14 more to the last stamp, 24 in all. A plain
    // difference of the times of day would be negative.
    EXPECT_EQ(p.player.LengthSeconds(), 24);
    const struct {
        // Measured from the first stamp the events lie at 0, 8, 8 and 24. After the first move 8
        // seconds have passed, the second move follows after 0, and the snapshot lies 8 back.
        // After the second move the gap ahead is 24 - 8 = 16 and the gap behind is 8 - 8 = 0.
        int elapsed, toNext, back;
    } steps[] = {{0, 0, 0}, {0, 8, 0}, {8, 0, 8}, {8, 16, 0}, {24, 0, 16}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.player.ElapsedSeconds(), steps[i].elapsed);
        EXPECT_EQ(p.player.SecondsToNext(), steps[i].toNext);
        EXPECT_EQ(p.player.SecondsBack(), steps[i].back);
        p.player.StepForward();
    }
    // The fifth step of the loop found nothing left to play, so this one step takes back the event
    // at 24 and returns to second 8.
    p.player.StepBack();
    EXPECT_EQ(p.player.ElapsedSeconds(), 8);
    EXPECT_EQ(p.player.SecondsToNext(), 16);
    Player empty;
    EXPECT_EQ(empty.player.LengthSeconds(), 0);
    EXPECT_EQ(empty.player.SecondsToNext(), 0);
}

TEST(RecordPlayerSteps, SeekClampsAndCountsAChatWithContinuationsAsOneEvent) {
    Player p;
    const CourseRecord record = Record(
        "[300]000000",
        {Message("202", "0HH"), "[100]00{A}(" + kRole + ")<4>one\r\ntwo", Message("202", "1II")});
    // The snapshot and the two moves take one line each and the chat two: 1 + 1 + 2 + 1 = 5.
    ASSERT_EQ(record.LineCount(), 5u);
    ASSERT_TRUE(p.player.Load(record));
    // Line 3 continues the chat of line 2: the seek lands on the chat's event line.
    ASSERT_TRUE(p.player.SeekTo(3));
    EXPECT_EQ(p.player.Cursor(), 2u);
    EXPECT_EQ(p.player.Clock(), (RecordClock{20, 15, 1}));
    EXPECT_EQ(p.board.MainList().m_total, 1);
    EXPECT_FALSE(p.player.SeekTo(2));  // already there
    // Beyond the end: the last line, so the last event is still to play.
    ASSERT_TRUE(p.player.SeekTo(99));
    // The lines run from 0 to 4, so 99 is cut down to 4. That leaves the cursor in front of the
    // last event and not behind it.
    EXPECT_EQ(p.player.Cursor(), 4u);
    EXPECT_EQ(p.board.MainList().m_total, 1);
    EXPECT_FALSE(p.player.StepBack());
    EXPECT_EQ(p.player.Cursor(), 2u);
    EXPECT_THAT(p.sink.chat, IsEmpty());
}

TEST(RecordPlayerSteps, SeekSetsTheMoveControlFromTheLastShownMove) {
    Player p;
    const CourseRecord record =
        Record("[300]000000", {Message("202", "0HH"), Message("202", "0II"), Message("207", "")});
    ASSERT_TRUE(p.player.Load(record));
    ASSERT_TRUE(p.player.SeekTo(3));
    // Both moves are black. The turn follows the colour of the last one shown, so white is next;
    // counting two moves would have given black.
    EXPECT_EQ(p.board.MoveControlState(), kAlternateWhite);
    p.board.SetMoveControl(kWhiteOnly);
    // Only the alternating control follows the moves. The position changes here to an empty board,
    // and the fixed choice has to survive that.
    ASSERT_TRUE(p.player.SeekTo(1));
    EXPECT_EQ(p.board.MoveControlState(), kWhiteOnly);  // a fixed colour stays
}

// ApplyRecordEvent: one event's chat line and board change.
struct ApplyCase {
    const char* name;
    std::string message;
    std::vector<std::string> lines;
    int total, current;
};

// Each case starts from a board with 0HH and 1II, so a refused event shows as no chat line and
// counts of 2 and 2. Some literals are split because a hex escape takes in every hex digit that
// follows: "\xD7" directly before "A15" would be read as one long escape, while the H of "H8" ends
// it by itself.
const ApplyCase kApplyCases[] = {
    {"Move",
     Message("202", "1AO"),
     {"Author - \xB0\xD7"
      "A15"},
     3,
     3},
    {"Back", Message("203", ""), {"Author - \xBB\xD8\xCD\xCB"}, 2, 1},
    {"Forward", Message("204", ""), {"Author - \xC7\xB0\xBD\xF8"}, 2, 2},
    {"First", Message("205", ""), {"Author - \xBB\xD8\xB5\xDA\xD2\xBB\xCA\xD6"}, 2, 1},
    {"Last", Message("206", ""), {"Author - \xB5\xBD\xD7\xEE\xBA\xF3\xD2\xBB\xCA\xD6"}, 2, 2},
    {"Clear", Message("207", ""), {"Author - \xC7\xE5\xBF\xD5\xC6\xE5\xC5\xCC"}, 0, 0},
    {"Jump",
     Message("208", "001"),
     {"Author - \xCC\xF8\xD7\xAA\xB5\xBD\xB5\xDA"
      "1\xCA\xD6"},
     2,
     1},
    {"Mark", Message("212", "002JJA"), {"Author - \xB1\xEA\xBC\xC7 J10(A)"}, 2, 2},
    {"Unmark", Message("212", "002JJ "), {"Author - \xC8\xA1\xCF\xFB\xB1\xEA\xBC\xC7 J10"}, 2, 2},
    {"Load",
     "[201]00{Author}(" + kRole + ")0020AA1BB",
     {"Author - \xB5\xF7\xC8\xEB"
      "2\xCA\xD6\xC6\xE5"},
     2,
     2},
    {"OtherCode", Message("209", ""), {}, 2, 2},
    {"BadColumn", Message("202", "0PH"), {}, 2, 2},
    {"BadMarkLetter", Message("212", "002JJa"), {}, 2, 2},
    {"BadJump", Message("208", "226"), {}, 2, 2},
    {"LoadWithoutBraces", "[201]00Author(" + kRole + ")0010AA", {}, 2, 2},
    {"SnapshotAtMoveOne", "[300]0020010CC1DD", {}, 2, 1},
    {"EmptySnapshot", "[300]000000", {}, 0, 0},
};

void PrintTo(const ApplyCase& c, std::ostream* out) { *out << c.name; }

class RecordApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(RecordApply, ChatLineAndBoard) {
    Player p;
    p.board.AddMove("0HH");
    p.board.AddMove("1II");
    p.host.announcements.clear();
    // Passes the event straight to the board and the sink, so neither a loaded record nor a cursor
    // plays a part.
    ApplyRecordEvent(p.board, p.sink, Stamped(GetParam().message));
    EXPECT_EQ(p.sink.Lines(), GetParam().lines);
    for (const ChatPiece& piece : p.sink.chat) {
        // Lines about board events use one colour and no bold in all their pieces, unlike chats.
        // For a case without chat the loop has nothing to check.
        EXPECT_EQ(piece.rgb, kPurple);
        EXPECT_FALSE(piece.bold);
    }
    EXPECT_EQ(p.board.MainList().m_total, GetParam().total);
    EXPECT_EQ(p.board.MainList().m_current, GetParam().current);
}

INSTANTIATE_TEST_SUITE_P(Codes, RecordApply, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordApplyBoard, SnapshotPlacesMovesAndMarks) {
    Player p;
    // This stone is not part of the snapshot, so it must be gone afterwards: a snapshot replaces
    // the moves and does not add to them.
    p.board.AddMove("0AA");
    ApplyRecordEvent(p.board, p.sink, Stamped("[300]0020020HH1II002HHA002JJB"));
    EXPECT_EQ(Moves(p.board.MainList()), "0HH1II");
    EXPECT_EQ(p.board.MainList().m_current, 2);
    // The mark on H8 belongs to the position after move 2, where H8 holds a stone; it is kept
    // as the snapshot carries it.
    EXPECT_EQ(p.board.MainList().m_marks, "002HHA002JJB");
    EXPECT_EQ(p.board.Judge().Cell(8, 6), RenjuJudge::kWhite);

    // An empty snapshot also has to remove the marks that the previous one left.
    ApplyRecordEvent(p.board, p.sink, Stamped("[300]000000"));
    EXPECT_EQ(p.board.MainList().m_total, 0);
    EXPECT_EQ(p.board.MainList().m_marks, "");
    EXPECT_THAT(p.sink.chat, IsEmpty());
}

TEST(RecordApplyBoard, MoveIsJudgedAndAnnouncedBeforeItsLine) {
    Player p;
    for (const char* code : {"0HH", "1AA", "0IH", "1AB", "0JH", "1AC", "0KH", "1AD"}) {
        // Black gets four stones in a row from H8 to K8 and white four in column A, so the next
        // black stone on L8 makes five and decides the game.
        p.board.AddMove(code);
    }
    ApplyRecordEvent(p.board, p.sink, Stamped(Message("202", "0LH")));
    // The two texts take different ways: the board tells its host about the win, while the line
    // for the move goes to the chat sink.
    ASSERT_EQ(p.host.announcements.size(), 1u);
    EXPECT_EQ(p.host.announcements[0].text, "\xBA\xDA\xC6\xE5\xC1\xAC\xCE\xE5\xCA\xA4\xA3\xA1");
    EXPECT_THAT(p.sink.Lines(), ElementsAre("Author - \xBA\xDAL8"));
}

TEST(RecordApplyChat, ChatColoursByLevel) {
    struct Case {
        const char* level;
        std::uint32_t rgb;
    };
    for (const Case& c :
         {Case{"4", 0x7F00FF}, Case{"5", 0xA52A2A}, Case{"1", 0x000000}, Case{"x", 0x000000}}) {
        Player p;
        // The second byte of this two-byte name is 0x7D, the same value as "}". A search for the
        // closing brace that went byte by byte would cut the name in half.
        ApplyRecordEvent(p.board, p.sink,
                         Stamped("[100]00{\x82\x7D}(" + kRole + ")<" + c.level + ">hi\r\nthere"));
        ASSERT_EQ(p.sink.chat.size(), 4u) << c.level;
        EXPECT_EQ(p.sink.chat[0], (ChatPiece{"<", 0x0000FF, false, false, false}));
        EXPECT_EQ(p.sink.chat[1], (ChatPiece{"\x82\x7D", 0x0000FF, true, false, false}));
        EXPECT_EQ(p.sink.chat[2], (ChatPiece{"> ", 0x0000FF, false, false, false}));
        // The continuation line belongs to the same piece, line break included, and only this
        // piece has the level's colour. The levels "1" and "x" both give black.
        EXPECT_EQ(p.sink.chat[3], (ChatPiece{"hi\r\nthere", c.rgb, false, false, true}));
    }
    Player p;
    // Without a level in angle brackets the chat is dropped as a whole, the author's name
    // included.
    ApplyRecordEvent(p.board, p.sink, Stamped("[100]00{A}(" + kRole + ") no level"));
    EXPECT_THAT(p.sink.chat, IsEmpty());
}

TEST(RecordApplyChat, LessonAndRollCallEnds) {
    struct Case {
        std::string message;
        std::vector<ChatPiece> chat;
        const char* sound;
    };
    constexpr std::uint32_t kRed = 0xC00000, kNavy = 0x00007F;
    // An empty list of names selects another text and not a heading with nothing behind it. For
    // [306] that text is a single piece, while [316] has two pieces either way. The last piece of
    // each message is the one with its fifth value set.
    const Case cases[] = {
        {"[306]",
         {{"\xC3\xBB\xD3\xD0\xC8\xCB\xBB\xF1\xB5\xC3\xBD\xF1\xCC\xEC\xC9\xCF\xBF\xCE\xD1\xA7\xB7"
           "\xD6\xA1\xA3",
           kRed, true, false, true}},
         "Sound\\End.wav"},
        {"[306]Ann Bob",
         {{"\xBB\xF1\xB5\xC3\xB1\xBE\xB4\xCE\xBF\xCE\xB3\xCC\xD1\xA7\xB7\xD6\xB5\xC4\xD1\xA7\xC9"
           "\xFA\xC3\xFB\xB5\xA5\xC8\xE7\xCF\xC2\xA3\xBA",
           kRed, true, false, false},
          {"Ann Bob", kNavy, false, false, true}},
         "Sound\\End.wav"},
        {"[316]",
         {{"\xB5\xE3\xC3\xFB\xBD\xE1\xCA\xF8\xA3\xAC", kRed, true, false, false},
          {"\xC3\xBB\xD3\xD0\xC8\xCB\xB4\xF0\xB5\xBD\xA1\xA3", kNavy, false, false, true}},
         "Sound\\System.wav"},
        {"[316]Ann",
         {{"\xB5\xE3\xC3\xFB\xBD\xE1\xCA\xF8\xA3\xAC\xD2\xD4\xCF\xC2\xD1\xA7\xC9\xFA\xB4\xF0\xB5"
           "\xBD\xA3\xBA",
           kRed, true, false, false},
          {"Ann", kNavy, false, false, true}},
         "Sound\\System.wav"},
    };
    for (const Case& c : cases) {
        Player p;
        // Needed for the sound check, since the board's sound switch is one of the two conditions
        // for playing a file.
        p.board.SetSoundOn(true);
        ApplyRecordEvent(p.board, p.sink, Stamped(c.message));
        EXPECT_EQ(p.sink.chat, c.chat) << c.message;
        EXPECT_THAT(p.sink.sounds, ElementsAre(c.sound)) << c.message;
    }
    // The sound needs both the page's sound box and the setting.
    Player quiet;
    // Each half turns off just one of the two conditions. Both write to the same sink, so the
    // empty list at the end covers the two events together.
    quiet.board.SetSoundOn(false);
    ApplyRecordEvent(quiet.board, quiet.sink, Stamped("[306]"));
    quiet.board.SetSoundOn(true);
    quiet.sink.infoSound = false;
    ApplyRecordEvent(quiet.board, quiet.sink, Stamped("[316]"));
    EXPECT_THAT(quiet.sink.sounds, IsEmpty());
}

}  // namespace
