// Board placement from the page size, and clicks to points.
#include <gmock/gmock.h>

#include "core/board/BoardGeometry.h"

namespace {

// Checks how a page size becomes a board square of 15 by 15 cells, and how points and pixels
// convert into each other within it. One set of geometry values serves drawing and clicking, so
// both directions are tested on the same 1000 by 700 page. A cell size of 0 means there is no room
// for a board, and the corner is then not compared.
struct SizeCase {
    int cx, cy, cell, left, top;
};

TEST(BoardGeometry, FromClientSize) {
    for (const SizeCase& c : {SizeCase{1000, 700, 42, 32, 7}, SizeCase{1200, 800, 49, 80, 5},
                              SizeCase{700, 1000, 23, 25, 300}, SizeCase{300, 40, 0, 0, 0}}) {
        const BoardGeometry g = BoardGeometry::ForClientSize(c.cx, c.cy);
        EXPECT_EQ(g.cell, c.cell) << c.cx << "x" << c.cy;
        if (c.cell > 0) {
            EXPECT_EQ(g.left, c.left) << c.cx << "x" << c.cy;
            EXPECT_EQ(g.top, c.top) << c.cx << "x" << c.cy;
        }
    }
}

TEST(BoardGeometry, PlacesOfPointsAndTheIndicator) {
    const BoardGeometry g = BoardGeometry::ForClientSize(1000, 700);
    // A point lies in the middle of its cell: 32 + 7 * 42 + 21 = 347 and 7 + 7 * 42 + 21 = 322.
    EXPECT_EQ(g.Intersection(8, 8), (PixelPoint{347, 322}));
    EXPECT_EQ(g.Intersection(1, 1), (PixelPoint{53, 28}));
    EXPECT_EQ(g.Indicator(1000), (PixelRect{1000 - 32 - 187, 47, 100, 25}));
}

TEST(BoardGeometry, ClicksToPoints) {
    const BoardGeometry g = BoardGeometry::ForClientSize(1000, 700);  // c 42 at (32, 7)
    EXPECT_EQ(g.PointAt(32, 7), (PixelPoint{1, 1}));
    EXPECT_EQ(g.PointAt(347, 322), (PixelPoint{8, 8}));
    EXPECT_EQ(g.PointAt(32 + 629, 7 + 629), (PixelPoint{15, 15}));
    EXPECT_EQ(g.PointAt(32 + 42, 7), (PixelPoint{2, 1}));
    // The far edge belongs to the square but gives no point.
    EXPECT_TRUE(g.InSquare(32 + 630, 7 + 630));
    // 630 / 42 is 15, which would be column 16.
    EXPECT_EQ(g.PointAt(32 + 630, 100), std::nullopt);
    EXPECT_EQ(g.PointAt(100, 7 + 630), std::nullopt);
    EXPECT_EQ(g.PointAt(31, 100), std::nullopt);
    EXPECT_EQ(g.PointAt(100, 6), std::nullopt);
    EXPECT_FALSE(BoardGeometry{}.InSquare(0, 0));
}

}  // namespace
