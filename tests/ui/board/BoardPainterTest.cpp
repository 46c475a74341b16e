// The board painter on rendered images: stones at their intersections in both styles, numbers
// and the last-move marker, marks only at their own move, forbidden crosses, the analysis
// colours, the indicator and drawing at a device pixel ratio of 2.
#include <gmock/gmock.h>

#include <QDir>
#include <QPainter>
#include <functional>

#include "core/board/BoardGeometry.h"
#include "core/board/BoardPanel.h"
#include "core/records/HeadlessPage.h"
#include "ui/board/BoardArt.h"
#include "ui/board/BoardArtCache.h"
#include "ui/board/BoardPainter.h"

namespace {

using SilentHost = HeadlessPage;

const QColor kPageGrey(212, 208, 200);

class BoardPainterTest : public ::testing::Test {
protected:
    BoardPainterTest() { BoardGeometry::ForClientSize(1000, 700).ApplyTo(panel); }

    void Play(const std::string& codes) {
        for (std::size_t i = 0; i + 3 <= codes.size(); i += 3) panel.AddMove(codes.substr(i, 3));
    }

    QImage Render(qreal dpr = 1.0, const BoardWatermark& mark = BoardWatermark::ForRoom(0)) {
        const QSize client(1000, 700);
        QImage img(client * dpr, QImage::Format_RGB32);
        img.setDevicePixelRatio(dpr);
        img.fill(kPageGrey);
        QPainter p(&img);
        BoardPainter::Paint(p, panel, client, mark, QRect(QPoint(0, 0), client));
        return img;
    }

    QRect Cell(int x, int y) const {
        const PixelRect r = panel.CellRect(x, y);
        return {r.left, r.top, r.width, r.height};
    }
    PixelPoint Centre(int x, int y) const {
        return BoardGeometry::Of(panel).Intersection(x, y);
    }

    SilentHost host;
    BoardPanel panel{host};
};

int Count(const QImage& img, const QRect& r, const std::function<bool(QColor)>& pred) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += pred(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

bool IsDark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool IsLight(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }
bool IsRed(QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
std::function<bool(QColor)> Is(QColor want) {
    return [want](QColor c) { return c.rgb() == want.rgb(); };
}

TEST_F(BoardPainterTest, GeometryOfAThousandBySevenHundredPage) {
    const BoardGeometry g = BoardGeometry::Of(panel);
    EXPECT_EQ(g.cell, 42);
    EXPECT_EQ(g.left, 32);
    EXPECT_EQ(g.top, 7);
    EXPECT_EQ(g.Intersection(8, 8), (PixelPoint{347, 322}));
}

// Black on H8 and white on I8, for both board styles: each stone's colour at its intersection,
// the style's background around it.
TEST_F(BoardPainterTest, StonesSitOnTheirIntersectionsInBothStyles) {
    Play("0HH1IH");
    for (bool graphic : {false, true}) {
        SCOPED_TRACE(graphic ? "graphic" : "plain");
        panel.SetBitmapBoard(graphic);
        const QImage img = Render();
        const PixelPoint b = Centre(8, 8);
        const PixelPoint w = Centre(9, 8);
        // A few pixels off the centre, clear of the grid lines under a stone.
        for (const auto& [dx, dy] : {std::pair{3, 3}, {-3, 3}, {3, -3}, {-3, -3}}) {
            EXPECT_TRUE(IsDark(img.pixelColor(b.x + dx, b.y + dy)));
            EXPECT_TRUE(IsLight(img.pixelColor(w.x + dx, w.y + dy)));
        }
        // An empty point shows the background: white paper or the wood texture.
        const QColor empty = img.pixelColor(Centre(3, 3).x + 10, Centre(3, 3).y + 10);
        if (graphic) {
            EXPECT_GT(empty.red(), empty.blue() + 40) << "wood, not paper";
        } else {
            EXPECT_EQ(empty.rgb(), BoardColours::kPaper.rgb());
        }
    }
    // Around a stone, inside its cell corner, the background shows through unchanged.
    for (bool graphic : {false, true}) {
        panel.SetBitmapBoard(graphic);
        const QImage with = Render();
        BoardPanel empty(host);
        BoardGeometry::Of(panel).ApplyTo(empty);
        empty.SetBitmapBoard(graphic);
        QImage without(with.size(), QImage::Format_RGB32);
        without.fill(kPageGrey);
        {
            QPainter p(&without);
            BoardPainter::Paint(p, empty, {1000, 700}, BoardWatermark::ForRoom(0),
                                QRect(0, 0, 1000, 700));
        }
        const QRect cell = Cell(8, 8);
        for (const QPoint& corner : {cell.topLeft() + QPoint(1, 1), cell.bottomRight() - QPoint(1, 1)}) {
            EXPECT_EQ(with.pixelColor(corner).rgb(), without.pixelColor(corner).rgb())
                << (graphic ? "graphic" : "plain");
        }
    }
}

// Row letters count from the bottom: A1 is the bottom-left corner and O15 the top-right one,
// and a forbidden point off the middle row gets its cross where its stones are, not mirrored.
TEST_F(BoardPainterTest, RowsCountFromTheBottomForStonesAndCrosses) {
    // Black F12 G12 H10 H11 leave H12 a double three; white waits on the bottom row.
    Play("0FL1AA0GL1BA0HJ1CA0HK0OO");
    ASSERT_TRUE(panel.Judge().IsListedForbidden(7, 3));
    panel.SetShowForbidden(true);
    for (bool graphic : {false, true}) {
        SCOPED_TRACE(graphic ? "graphic" : "plain");
        panel.SetBitmapBoard(graphic);
        const QImage img = Render();
        const PixelPoint a1 = Centre(1, 15);
        const PixelPoint o15 = Centre(15, 1);
        const PixelPoint f12 = Centre(6, 4);
        EXPECT_TRUE(IsLight(img.pixelColor(a1.x + 3, a1.y - 3))) << "white A1 at the bottom left";
        EXPECT_TRUE(IsDark(img.pixelColor(o15.x - 3, o15.y + 3))) << "black O15 at the top right";
        EXPECT_TRUE(IsDark(img.pixelColor(f12.x + 3, f12.y + 3))) << "black F12 in the upper half";
        EXPECT_GT(Count(img, Cell(8, 4), IsRed), 40) << "H12";
        EXPECT_EQ(Count(img, Cell(8, 12), IsRed), 0) << "its mirror H4";
    }
}

// A repaint of two far-apart cells draws what lies in them and nothing in between, even where
// nothing clips the painter (the bounding box of the two would cover the whole board).
TEST_F(BoardPainterTest, PaintsOnlyTheRepaintedRegionNotItsBoundingBox) {
    Play("0HH1IH");
    for (bool graphic : {false, true}) {
        SCOPED_TRACE(graphic ? "graphic" : "plain");
        panel.SetBitmapBoard(graphic);
        QImage img(1000, 700, QImage::Format_RGB32);
        img.fill(kPageGrey);
        {
            QPainter p(&img);
            BoardPainter::Paint(p, panel, {1000, 700}, BoardWatermark::ForRoom(0),
                                QRegion(Cell(1, 1)) + Cell(15, 15));
        }
        const PixelPoint h8 = Centre(8, 8);
        EXPECT_EQ(img.pixelColor(h8.x + 3, h8.y + 3).rgb(), kPageGrey.rgb()) << "no stone at H8";
        EXPECT_EQ(img.pixelColor(Centre(3, 3).x + 10, Centre(3, 3).y + 10).rgb(), kPageGrey.rgb());
        const QColor corner = img.pixelColor(Centre(1, 1).x + 10, Centre(1, 1).y + 10);
        EXPECT_NE(corner.rgb(), kPageGrey.rgb()) << "the repainted cell has its background";
    }
}

TEST_F(BoardPainterTest, NumbersHighlightOnlyTheLastStone) {
    Play("0HH1IH0JH");
    panel.SetShowNumbers(true);
    for (bool graphic : {false, true}) {
        SCOPED_TRACE(graphic ? "graphic" : "plain");
        panel.SetBitmapBoard(graphic);
        const QColor highlight =
            graphic ? BoardColours::kLastNumberGraphic : BoardColours::kLastNumberPlain;
        const QImage img = Render();
        // The highlight is a solid box; elsewhere the colour can only occur in a glyph's edge.
        EXPECT_GT(Count(img, Cell(10, 8), Is(highlight)), 60) << "last move, number 3";
        EXPECT_LT(Count(img, Cell(8, 8), Is(highlight)), 10);
        EXPECT_LT(Count(img, Cell(9, 8), Is(highlight)), 10);
        // The number on the black stone is white.
        EXPECT_GT(Count(img, Cell(8, 8), IsLight), 5);
    }
}

TEST_F(BoardPainterTest, LastMoveSquareWithoutNumbers) {
    Play("0HH1IH0JH");
    panel.SetShowNumbers(false);
    const QImage img = Render();
    const int d = 42 / 5;
    const PixelPoint last = Centre(10, 8);
    const PixelPoint earlier = Centre(8, 8);
    // The left side of the square, a white line on the black stone.
    for (int dy = -d + 1; dy < d - 1; dy += 3) {
        EXPECT_EQ(img.pixelColor(last.x - d, last.y + dy).rgb(), QColor(Qt::white).rgb());
    }
    EXPECT_TRUE(IsDark(img.pixelColor(earlier.x - d, earlier.y + 3)));
    // A white last stone carries a black square.
    Play("1KH");
    const QImage next = Render();
    const PixelPoint white = Centre(11, 8);
    EXPECT_EQ(next.pixelColor(white.x - d, white.y + 3).rgb(), QColor(Qt::black).rgb());
    EXPECT_TRUE(IsDark(next.pixelColor(last.x - d, last.y + 3))) << "the old square is gone";
}

TEST_F(BoardPainterTest, MarkShowsOnlyAtItsOwnMoveNumber) {
    Play("0HH1IH0JH");
    panel.SetMark("003LLA");  // L12, numbered 3
    const QRect cell = Cell(12, 4);
    for (bool graphic : {false, true}) {
        SCOPED_TRACE(graphic ? "graphic" : "plain");
        panel.SetBitmapBoard(graphic);
        const QImage withMark = Render();
        panel.SetMark("003LL ");
        const QImage without = Render();
        panel.SetMark("003LLA");
        EXPECT_NE(withMark.copy(cell), without.copy(cell)) << "shown at move 3";
        if (graphic) {
            // The letter stands on an opaque paper box over the wood.
            EXPECT_GT(Count(withMark, cell, Is(BoardColours::kPaper)), 40);
        }
        EXPECT_GT(Count(withMark, cell, IsDark), Count(without, cell, IsDark)) << "the letter";

        panel.GoBack();
        EXPECT_EQ(Render().copy(cell), without.copy(cell)) << "hidden at move 2";
        panel.GoForward();
        EXPECT_EQ(Render().copy(cell), withMark.copy(cell)) << "back at move 3";
    }
}

// Black F8 G8 and H6 H7 make H8 a double three; white plays far away on the bottom row.
TEST_F(BoardPainterTest, RedCrossesOnForbiddenPoints) {
    Play("0FH1AA0GH1BA0HF1CA0HG1DA");
    ASSERT_TRUE(panel.Judge().IsListedForbidden(7, 7));
    const QRect forbidden = Cell(8, 8);
    panel.SetShowForbidden(true);
    const QImage shown = Render();
    EXPECT_GT(Count(shown, forbidden, IsRed), 40);
    const int l = forbidden.left(), t = forbidden.top();
    EXPECT_TRUE(IsRed(shown.pixelColor(l + 21, t + 21))) << "where the two lines cross";
    EXPECT_TRUE(IsRed(shown.pixelColor(l + 12, t + 12)));
    EXPECT_TRUE(IsRed(shown.pixelColor(l + 12, t + 29)));
    EXPECT_EQ(Count(shown, Cell(3, 3), IsRed), 0) << "not on an allowed point";

    panel.SetShowForbidden(false);
    EXPECT_EQ(Count(Render(), forbidden, IsRed), 0);
}

TEST_F(BoardPainterTest, ForbiddenCrossesGoAfterADecidedGame) {
    // Black five on row 8 (D8..H8) with a double-three point left open elsewhere would need a
    // longer game; a win empties the referee's list, and nothing red remains.
    Play("0DH1AA0EH1BA0FH1CA0GH1DA0HH");
    panel.SetShowForbidden(true);
    ASSERT_TRUE(panel.Judge().Forbidden().empty());
    const QImage img = Render();
    EXPECT_EQ(Count(img, QRect(32, 7, 630, 630), IsRed), 0);
}

TEST_F(BoardPainterTest, AnalysisGreysTheGridAndThePaper) {
    panel.SetBitmapBoard(false);
    const PixelPoint a = Centre(1, 1);
    const QImage normal = Render();
    EXPECT_EQ(normal.pixelColor(a.x + 10, a.y).rgb(), QColor(Qt::black).rgb()) << "grid line";
    EXPECT_EQ(normal.pixelColor(a.x + 10, a.y + 10).rgb(), BoardColours::kPaper.rgb());

    panel.ToggleAnalysis(true);
    const QImage analysis = Render();
    EXPECT_EQ(analysis.pixelColor(a.x + 10, a.y).rgb(), BoardColours::kAnalysisGrid.rgb());
    EXPECT_EQ(analysis.pixelColor(a.x + 10, a.y + 10).rgb(), BoardColours::kAnalysisPaper.rgb());
    // Plain paper reaches from the page corner to W - L - 300 by H - 35.
    EXPECT_EQ(analysis.pixelColor(1000 - 32 - 301, 700 - 36).rgb(),
              BoardColours::kAnalysisPaper.rgb());
    EXPECT_EQ(analysis.pixelColor(1000 - 32 - 300, 700 - 36).rgb(), kPageGrey.rgb());
}

TEST_F(BoardPainterTest, TheBoardEdgeIsTwoPixelsWide) {
    const QImage img = Render();
    const PixelPoint a = Centre(1, 1);
    const int y = a.y + 10;  // between two horizontal lines
    EXPECT_EQ(img.pixelColor(a.x - 1, y).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(img.pixelColor(a.x, y).rgb(), QColor(Qt::black).rgb());
    EXPECT_NE(img.pixelColor(a.x - 2, y).rgb(), QColor(Qt::black).rgb());
    EXPECT_NE(img.pixelColor(a.x + 1, y).rgb(), QColor(Qt::black).rgb());
    const PixelPoint o = Centre(15, 15);
    EXPECT_EQ(img.pixelColor(o.x + 1, o.y - 10).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(img.pixelColor(o.x + 1, o.y + 1).rgb(), QColor(Qt::black).rgb()) << "corner";
    EXPECT_NE(img.pixelColor(o.x + 2, o.y - 10).rgb(), QColor(Qt::black).rgb());
    // A star point fills around H8 but an ordinary intersection has only its lines.
    const PixelPoint h8 = Centre(8, 8);
    EXPECT_EQ(img.pixelColor(h8.x + 2, h8.y + 2).rgb(), QColor(Qt::black).rgb());
    const PixelPoint g7 = Centre(7, 9);
    EXPECT_NE(img.pixelColor(g7.x + 2, g7.y + 2).rgb(), QColor(Qt::black).rgb());
}

TEST_F(BoardPainterTest, WatermarkOnThePlainBoardOnly) {
    EXPECT_EQ(BoardWatermark::ForRoom(0).text, "Q");
    EXPECT_EQ(BoardWatermark::ForRoom(3).text, "3");
    EXPECT_EQ(BoardWatermark::ForRoom(10).text, "0");
    EXPECT_EQ(BoardWatermark::ForRecords().text, "LC");

    const QRect square(32, 7, 630, 630);
    const auto faint = Is(BoardColours::kAnalysisPaper);
    EXPECT_GT(Count(Render(1.0, BoardWatermark::ForRoom(10)), square, faint), 2000);
    EXPECT_LT(Count(Render(1.0, BoardWatermark{}), square, faint), 50);
}

TEST_F(BoardPainterTest, IndicatorFollowsTheMoveControl) {
    const int top = 48 + 11;
    auto fills = [&](const QImage& img) {
        std::string s;
        for (int left : {187, 163, 139, 115}) {
            s += IsDark(img.pixelColor(1000 - 32 - left + 11, top)) ? 'B' : 'W';
        }
        return s;
    };
    const char* expected[4] = {"BWBW", "WBWB", "BBBB", "WWWW"};
    for (int state = 0; state < 4; ++state) {
        panel.SetMoveControl(state);
        EXPECT_EQ(fills(Render()), expected[state]) << "state " << state;
    }
}

// At a device pixel ratio of 2 the stone is drawn from a picture of twice the cell size, so its
// edge stays as sharp as at ratio 1.
TEST_F(BoardPainterTest, HighDpiDrawsAtDevicePixels) {
    Play("0HH");
    panel.SetBitmapBoard(true);
    EXPECT_EQ(BoardArtCache::Instance().Stone(42, 0, 2.0).size(), QSize(84, 84));
    EXPECT_EQ(BoardArtCache::Instance().Stone(42, 0, 1.0).size(), QSize(42, 42));
    EXPECT_FALSE(BoardArtCache::Instance().Stone(10, 0, 2.0).isNull());
    EXPECT_TRUE(BoardArtCache::Instance().Stone(8, 0, 1.0).isNull()) << "below 18 pixels";

    const QImage img = Render(2.0);
    ASSERT_EQ(img.size(), QSize(2000, 1400));
    const PixelPoint c = Centre(8, 8);
    EXPECT_TRUE(IsDark(img.pixelColor(2 * c.x + 6, 2 * c.y + 6)));
    // The stone's rim: from dark to wood within a few device pixels along the row.
    int transition = 0;
    for (int x = 2 * c.x + 30; x < 2 * c.x + 46; ++x) {
        const QColor px = img.pixelColor(x, 2 * c.y + 1);
        if (!IsDark(px) && px.red() <= 180) ++transition;
    }
    EXPECT_LE(transition, 3);
}

TEST(BoardArt, CommittedPicturesAreInTheResources) {
    for (bool analysis : {false, true}) {
        const QImage tile(BoardArt::TexturePath(analysis));
        EXPECT_EQ(tile.size(), QSize(50, 200));
    }
    for (int s = BoardArt::kMinStone; s <= BoardArt::kMaxStone; ++s) {
        for (int colour : {0, 1}) {
            const QImage stone(BoardArt::StonePath(s, colour));
            ASSERT_EQ(stone.size(), QSize(s, s)) << s;
            EXPECT_TRUE(stone.hasAlphaChannel());
            EXPECT_EQ(qAlpha(stone.pixel(0, 0)), 0) << "transparent corner";
            EXPECT_EQ(qAlpha(stone.pixel(s / 2, s / 2)), 255) << "opaque centre";
        }
    }
}

// Writes pictures to look at when VOREL_BOARD_SHOTS names a folder.
TEST_F(BoardPainterTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VOREL_BOARD_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_BOARD_SHOTS to write screenshots";
    QDir().mkpath(dir);
    Play("0HH1IH0JH1IG0II1HG0GH1KK0JJ1JG0LG1FH0HJ");
    panel.SetMark("013KLA");
    panel.SetMark("013MMB");
    panel.SetShowForbidden(true);
    for (bool graphic : {false, true}) {
        for (bool numbers : {false, true}) {
            panel.SetBitmapBoard(graphic);
            panel.SetShowNumbers(numbers);
            Render(1.0, BoardWatermark::ForRoom(0))
                .save(dir + QStringLiteral("/board_%1_%2.png")
                                .arg(graphic ? "graphic" : "plain")
                                .arg(numbers ? "numbers" : "marker"));
        }
    }
    panel.ToggleAnalysis(true);
    panel.SetBitmapBoard(false);
    Render(1.0, BoardWatermark::ForRecords()).save(dir + "/board_plain_analysis.png");
    panel.SetBitmapBoard(true);
    Render(2.0).save(dir + "/board_graphic_dpr2.png");
}

}  // namespace
