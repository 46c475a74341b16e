// The course-record download's transitions: announcement, lines, completion, not found, a bad
// total, and pieces that arrive with no download to receive them.
#include <gtest/gtest.h>

#include "core/admin/CourseDownload.h"

namespace {

using Step = CourseDownload::Step;
using State = CourseDownload::State;

// One piece from the server: 'A' announcement with its total, 'N' not found, 'L' a line,
// 'X' abandoned by the client.
struct Piece {
    char kind;
    // Read for 'A' alone; the default lets the other kinds be written without a number.
    int total = 0;
};

// One scripted run: the pieces are fed in order and each must yield the step at the same position.
struct Case {
    const char* name;
    bool requested;
    std::vector<Piece> pieces;
    std::vector<Step> steps;
    State end;
    int received;   // at the end
    bool dateKept;  // the date survives the end
};

TEST(CourseDownloadTest, PiecesLeadThroughTheStates) {
    // The line that reaches the total reports Completed in place of WriteLine, so three lines give
    // two WriteLine steps and one Completed. Completion and not found clear the date, while a bad
    // total or an abandoned download keeps it for another try. A line before the count ends the
    // request, which is why the announcement after it is ignored.
    const Case cases[] = {
        {"three lines",
         true,
         {{'A', 3}, {'L'}, {'L'}, {'L'}},
         {Step::Announced, Step::WriteLine, Step::WriteLine, Step::Completed},
         State::Idle,
         0,
         false},
        {"one line",
         true,
         {{'A', 1}, {'L'}},
         {Step::Announced, Step::Completed},
         State::Idle,
         0,
         false},
        {"not found", true, {{'N'}}, {Step::NotFound}, State::Idle, 0, false},
        {"zero total", true, {{'A', 0}}, {Step::BadTotal}, State::Idle, 0, true},
        {"negative total", true, {{'A', -5}}, {Step::BadTotal}, State::Idle, 0, true},
        {"short of the total",
         true,
         {{'A', 3}, {'L'}, {'L'}},
         {Step::Announced, Step::WriteLine, Step::WriteLine},
         State::Receiving,
         2,
         true},
        {"abandoned while receiving",
         true,
         {{'A', 3}, {'L'}, {'X'}, {'L'}},
         {Step::Announced, Step::WriteLine, Step::Ignored, Step::Dropped},
         State::Idle,
         0,
         true},
        {"a line before the count",
         true,
         {{'L'}, {'A', 2}},
         {Step::Dropped, Step::Ignored},
         State::Idle,
         0,
         true},
        {"a line after the last",
         true,
         {{'A', 1}, {'L'}, {'L'}},
         {Step::Announced, Step::Completed, Step::Dropped},
         State::Idle,
         0,
         false},
        {"nothing requested",
         false,
         {{'A', 3}, {'N'}, {'L'}},
         {Step::Ignored, Step::Ignored, Step::Dropped},
         State::Idle,
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourseDownload d;
        // The date has to be set first, because Request fails without one.
        ASSERT_TRUE(d.SetDate(2024, 3, 1));
        if (c.requested) {
            ASSERT_TRUE(d.Request());
            EXPECT_EQ(d.GetState(), State::Requested);
        }
        std::vector<Step> steps;
        for (const Piece& p : c.pieces) {
            switch (p.kind) {
                case 'A':
                    steps.push_back(d.OnAnnouncement(p.total));
                    break;
                case 'N':
                    steps.push_back(d.OnNotFound());
                    break;
                case 'L':
                    steps.push_back(d.OnLine());
                    break;
                default:
                    d.Abandon();
                    // Abandon's result is not used, so a placeholder step keeps the list aligned
                    // with the pieces.
                    steps.push_back(Step::Ignored);
                    break;
            }
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(d.GetState(), c.end);
        EXPECT_EQ(d.Received(), c.received);
        // An empty string means the date was cleared.
        EXPECT_EQ(d.Date(), c.dateKept ? "20240301" : "");
        EXPECT_EQ(d.Running(), c.end == State::Receiving);
    }
}

TEST(CourseDownloadTest, ProgressCountsLinesAndTheDateHoldsWhileRunning) {
    CourseDownload d;
    EXPECT_FALSE(d.Request()) << "no date chosen";
    ASSERT_TRUE(d.SetDate(987, 12, 5));
    // The year is padded to four digits, so 987 becomes 0987 in the name.
    EXPECT_EQ(d.RecordName(), "09871205.lcr");
    ASSERT_TRUE(d.Request());
    // Until the count arrives the date may still change.
    EXPECT_TRUE(d.SetDate(2024, 3, 2));
    ASSERT_EQ(d.OnAnnouncement(3), Step::Announced);
    EXPECT_EQ(d.Total(), 3);
    // Once lines are being received a new date is refused and the old one stays, so the record
    // name cannot change halfway through.
    EXPECT_FALSE(d.SetDate(2025, 1, 1));
    EXPECT_EQ(d.Date(), "20240302");
    EXPECT_EQ(d.OnLine(), Step::WriteLine);
    EXPECT_EQ(d.Received(), 1);
    EXPECT_EQ(d.OnLine(), Step::WriteLine);
    EXPECT_EQ(d.Received(), 2);
    EXPECT_EQ(d.OnLine(), Step::Completed);
    // Completion sets both counters back to 0, so the third line is never seen as a count of 3,
    // and the date can be set again.
    EXPECT_EQ(d.Received(), 0);
    EXPECT_EQ(d.Total(), 0);
    EXPECT_TRUE(d.SetDate(2025, 1, 1));
    // Month 0 and 13, day 0 and 32, and a five-digit year are refused. A refused date leaves the
    // earlier one in place, which the last check confirms.
    for (const auto& [y, m, day] :
         {std::tuple{2024, 0, 1}, {2024, 13, 1}, {2024, 1, 0}, {2024, 1, 32}, {10000, 1, 1}})
        EXPECT_FALSE(d.SetDate(y, m, day));
    EXPECT_EQ(d.Date(), "20250101");
}

}  // namespace
