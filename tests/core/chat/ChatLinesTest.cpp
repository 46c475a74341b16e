// The lesson's chat lines: the heading alone or with the names, in their colours.
#include <gtest/gtest.h>

#include "core/chat/ChatLines.h"
#include "support/core/ChatLinesRecorder.h"

namespace {

// Calls each function with and without names and compares the recorded text and the look of its
// pieces, so the expected bytes must stay exactly as the functions send them.
TEST(ChatLines, LessonLines) {
    struct Case {
        void (*show)(ChatSink&, std::string_view);
        std::string names;
        std::vector<std::string> lines;
    } cases[] = {
        {ShowLessonEnded,
         "a b",
         {"\xBB\xF1\xB5\xC3\xB1\xBE\xB4\xCE\xBF\xCE\xB3\xCC\xD1\xA7\xB7\xD6"
          "\xB5\xC4\xD1\xA7\xC9\xFA\xC3\xFB\xB5\xA5\xC8\xE7\xCF\xC2\xA3\xBA"
          "a b"}},
        {ShowLessonEnded,
         "",
         {"\xC3\xBB\xD3\xD0\xC8\xCB\xBB\xF1\xB5\xC3\xBD\xF1\xCC\xEC\xC9\xCF"
          "\xBF\xCE\xD1\xA7\xB7\xD6\xA1\xA3"}},
        {ShowRollCallEnded,
         "a",
         {"\xB5\xE3\xC3\xFB\xBD\xE1\xCA\xF8\xA3\xAC\xD2\xD4\xCF\xC2\xD1\xA7"
          "\xC9\xFA\xB4\xF0\xB5\xBD\xA3\xBA"
          "a"}},
        {ShowRollCallEnded,
         "",
         {"\xB5\xE3\xC3\xFB\xBD\xE1\xCA\xF8\xA3\xAC"
          "\xC3\xBB\xD3\xD0\xC8\xCB\xB4\xF0\xB5\xBD\xA1\xA3"}},
    };
    for (const auto& c : cases) {
        ChatLinesRecorder lines;
        c.show(lines, c.names);
        EXPECT_EQ(lines.Text(), c.lines) << c.names;
        // Ends the test when nothing was recorded, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(lines.pieces.empty());
        EXPECT_EQ(lines.pieces.front().rgb, 0xC00000u);
        EXPECT_TRUE(lines.pieces.front().bold);
        // With a single piece, front and back are the same one, which can't be both bold and not
        // bold; the look of the last piece is checked only when there is a second.
        if (lines.pieces.size() > 1) {
            EXPECT_EQ(lines.pieces.back().rgb, 0x00007Fu);
            EXPECT_FALSE(lines.pieces.back().bold);
        }
    }
}

}  // namespace
