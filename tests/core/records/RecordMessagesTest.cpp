// Course-record events read into structs with the record's checks.
#include <gmock/gmock.h>

#include "core/records/RecordMessages.h"

namespace {

using namespace FromServer;

// Feeds single course-record lines to DecodeRecordEvent and compares what comes back with an
// expected text. Describe flattens the optional, the outer variant and the BoardEvent variant
// nested in it into one string, so a plain table can state each result, with "-" for a line that
// was refused. The table leaves out the time stamp, and the loop puts kStamp in front of each
// message.
const std::string kStamp = "<20:15:03>";

// What an event decodes to, as one line of text a table can hold.
std::string Describe(const std::optional<RecordMessage>& m) {
    if (!m) return "-";
    struct Visitor {
        std::string operator()(const RecordSnapshot& s) const {
            return "snapshot " + std::to_string(s.total) + "/" + std::to_string(s.current);
        }
        std::string operator()(const RecordChat& c) const {
            return "chat " + c.name + " " + std::to_string(c.level) + " " + c.text;
        }
        std::string operator()(const RecordLessonEnded& e) const { return "lesson " + e.names; }
        std::string operator()(const RecordRollCallEnded& e) const { return "roll " + e.names; }
        std::string operator()(const BoardEvent& e) const {
            // BoardEvent is itself a variant and needs a second visit. The if constexpr chain
            // compiles only the branch for the type at hand, so each branch may use fields the
            // other types lack. An alternative that is not named in the chain comes out as "whole
            // board".
            return std::visit(
                [](const auto& b) -> std::string {
                    using T = std::decay_t<decltype(b)>;
                    if constexpr (std::is_same_v<T, GameLoaded>)
                        return "load " + b.name + " " + std::to_string(b.moves.size());
                    else if constexpr (std::is_same_v<T, MovePlayed>)
                        return "move " + b.name + " " + b.move;
                    else if constexpr (std::is_same_v<T, BoardStep>)
                        return "step " + b.name + " " + std::to_string(CodeNumber(b.code));
                    else if constexpr (std::is_same_v<T, JumpedTo>)
                        return "jump " + b.name + " " + std::to_string(b.number);
                    else if constexpr (std::is_same_v<T, MarkSet>)
                        return "mark " + b.name + " " + b.mark;
                    else
                        return "whole board";
                },
                e);
        }
    };
    return std::visit(Visitor{}, *m);
}

TEST(RecordMessages, EventsDecodeWithTheRecordsChecks) {
    struct Case {
        // The 21-byte limit counts the stamp: 10 bytes of "<20:15:03>" plus 11 of "[300]00x000"
        // make 21, so the bad digit is not looked at. With "0HH" behind it the line has 24 bytes,
        // the counts are read, and the "x" refuses the event.
        std::string message, decoded;
    } cases[] = {
        {"[300]000000", "snapshot 0/0"},
        {"[300]0020010HH1II", "snapshot 2/1"},
        {"[300]00x0000HH", "-"},
        {"[300]00x000", "snapshot 0/0"},  // 21 bytes or less: the empty board
        {"[100]00{A}(r)<4>hi <there>", "chat A 4 hi <there>"},
        {"[100]00{A}(r)4 hi", "-"},
        {"[306]a b", "lesson a b"},
        {"[306]", "lesson "},
        {"[316]a", "roll a"},
        {"[201]00{A}(r)0020HH1II", "load A 2"},
        {"[201]00{A}(r)0030HH1II", "-"},  // a move short
        {"[201]00{A}(r)0x20HH1II", "-"},
        {"[201]00A(r)0010HH", "-"},
        {"[202]000HH{A}(r)", "move A 0HH"},
        {"[202]000HH", "move  0HH"},  // a record's move needs no name
        {"[202]000PH{A}(r)", "-"},
        {"[202]002HH{A}(r)", "-"},
        {"[205]00{A}(r)", "step A 205"},
        {"[208]00225{A}(r)", "jump A 225"},
        {"[208]00226{A}(r)", "-"},
        {"[208]00 05{A}(r)", "-"},  // three digits, unlike the live message
        {"[212]00002JJA{A}(r)", "mark A 002JJA"},
        {"[212]00002JJ {A}(r)", "mark A 002JJ "},
        {"[212]00002JJa{A}(r)", "-"},
        {"[212]00999JJA{A}(r)", "-"},
        {"[209]00{A}(r)<x>1", "-"},
    };
    // One assertion serves the whole table, so the message is printed to tell which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(DecodeRecordEvent(kStamp + c.message)), c.decoded) << c.message;
    }
    EXPECT_EQ(Describe(DecodeRecordEvent("[202]000HH{A}(r)")), "-");  // no stamp
}

}  // namespace
