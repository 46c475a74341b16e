// Study room layout: the right-hand column follows the board, the bottom row shrinks on small
// pages.
#include <gmock/gmock.h>

#include "core/records/PlaybackLayout.h"

namespace {

bool Same(const PixelRect& r, int x, int y, int w, int h) {
    return r.left == x && r.top == y && r.width == w && r.height == h;
}

TEST(PlaybackLayoutTest, LargePageCapsBottomButtonsAndPlacesColumn) {
    // a = 635, b = 645, s = 635, cell 42, L = (645 - 630) / 2 + 25 = 32, R = 968.
    const PlaybackLayout l = ComputePlaybackLayout(1000, 700);
    EXPECT_EQ(l.cell, 42);
    EXPECT_EQ(l.boardLeft, 32);
    EXPECT_EQ(l.boardTop, 7);
    EXPECT_TRUE(Same(l.switches.sound, 683, 10, 60, 30));
    EXPECT_TRUE(Same(l.switches.bitmap, 893, 10, 80, 30));
    EXPECT_TRUE(Same(l.separator, 673, 81, 315, 2));
    EXPECT_TRUE(Same(l.pause, 780, 90, 100, 30));
    // The progress slider has its row; the lesson's time and length share one under the speed.
    EXPECT_TRUE(Same(l.progress, 720, 125, 268, 30));
    EXPECT_TRUE(Same(l.speed, 720, 160, 125, 30));
    EXPECT_TRUE(Same(l.speedValue, 850, 160, 50, 30));
    EXPECT_TRUE(Same(l.leave, 908, 160, 80, 30));
    EXPECT_TRUE(Same(l.clock, 673, 195, 154, 24));
    EXPECT_TRUE(Same(l.total, 833, 195, 155, 24));
    EXPECT_TRUE(Same(l.chatView, 673, 225, 315, 470));
    // w = (635 - 65) / 12 = 47 > 40: x0 = 32 + 235 - 200 = 67, w = 40.
    EXPECT_TRUE(Same(l.first, 67, 670, 40, 25));
    EXPECT_TRUE(Same(l.jump, 67 + 160 + 20, 670, 40, 25));
    EXPECT_TRUE(Same(l.jumpField, 67 + 200 + 25, 670, 55, 25));
    EXPECT_TRUE(Same(l.open, 67 + 240 + 45, 670, 75, 25));
    EXPECT_TRUE(Same(l.clear, 67 + 400 + 45, 670, 75, 25));
}

// On a wide page the column takes what the board leaves: the board moves left, the sliders and
// the chat grow, the leave button keeps its place at the column's right end.
TEST(PlaybackLayoutTest, AWidePageWidensTheColumnAndTheSliders) {
    // a = 935, b = 1565, cell 62, spare 635, extra 320 (at most), L = 182, R = 1738.
    const PlaybackLayout l = ComputePlaybackLayout(1920, 1000);
    EXPECT_EQ(l.cell, 62);
    EXPECT_EQ(l.boardLeft, 182);
    EXPECT_TRUE(Same(l.chatView, 1738 - 295 - 320, 225, 635, 770));
    EXPECT_TRUE(Same(l.progress, 1738 - 295 - 320 + 47, 125, 588, 30));
    EXPECT_TRUE(Same(l.leave, 1678, 160, 80, 30));
    // Ten pixels (eleven for an odd spare) between the board and the column, as before.
    EXPECT_NEAR(l.chatView.left - (l.boardLeft + 15 * l.cell), 10, 1);
}

TEST(PlaybackLayoutTest, SmallPageKeepsNarrowButtonsAtBoardLeft) {
    // a = 435, b = 445, s = 435: w = 370 / 12 = 30, x0 = L.
    const PlaybackLayout l = ComputePlaybackLayout(800, 500);
    EXPECT_EQ(l.cell, 29);
    EXPECT_TRUE(Same(l.first, l.boardLeft, 470, 30, 25));
    EXPECT_TRUE(Same(l.back, l.boardLeft + 35, 470, 30, 25));
    EXPECT_TRUE(Same(l.save, l.boardLeft + 240 + 45, 470, 55, 25));
}

}  // namespace
