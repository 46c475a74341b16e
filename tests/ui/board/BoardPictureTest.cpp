// Board pictures on rendered images: stones on their intersections at the chosen size in both
// styles, numbers only when asked for, a found line's marks, the SVG drawn by the same painter
// (rendered back and sampled), and files written or refused.
#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <functional>

#include "core/board/BoardGeometry.h"
#include "core/board/BoardPanel.h"
#include "core/board/VcfMarks.h"
#include "core/records/HeadlessPage.h"
#include "ui/board/BoardPicture.h"

namespace {

// All three channels must pass, with a gap between the dark and light limits, so a blended edge
// pixel such as grey 128 counts as neither.
bool IsDark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }
bool IsLight(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }
bool IsRed(QColor c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }

// Counts the matching pixels of a rectangle that must lie inside the image. QRect's right() and
// bottom() name the last pixel, not one past it, so the loops use <=.
int Count(const QImage& img, const QRect& r, const std::function<bool(QColor)>& pred) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += pred(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

class BoardPictureTest : public ::testing::Test {
protected:
    BoardPictureTest() {
        // The page's own geometry and style differ from the picture's on purpose.
        BoardGeometry::ForClientSize(1000, 700).ApplyTo(panel);
        panel.SetBitmapBoard(true);
        panel.SetShowNumbers(false);
        // A code is the colour (0 black, 1 white), the column letter and the row letter counted
        // from the bottom. "0HI" is therefore black in column 8, row 9 from the bottom, which is y
        // = 16 - 9 = 7 in the top-down coordinates used below.
        for (const char* code : {"0HH", "1IH", "0HI"}) panel.AddMove(code);
    }
    // Takes 1-based columns and rows, row 1 at the top. Column 8 starts 7 cells right of the
    // grid's left edge.
    static QRect Cell(int size, int x, int y) {
        const BoardGeometry g = BoardPainter::PictureGeometry(size);
        return {g.left + (x - 1) * g.cell, g.top + (y - 1) * g.cell, g.cell, g.cell};
    }
    static QPoint Centre(int size, int x, int y) {
        const PixelPoint p = BoardPainter::PictureGeometry(size).Intersection(x, y);
        return {p.x, p.y};
    }

    // The panel is built on the host, so the host must stay declared first: it is then constructed
    // before the panel and destroyed after it.
    HeadlessPage host;
    BoardPanel panel{host};
};

TEST_F(BoardPictureTest, StonesAtTheChosenSizeInEitherStyle) {
    for (int size : {300, 720}) {
        for (bool graphic : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (graphic ? " graphic" : " plain"));
            const QImage img = BoardPicture::Image(panel, size, {graphic, false});
            ASSERT_EQ(img.size(), QSize(size, size));
            const BoardGeometry g = BoardPainter::PictureGeometry(size);
            EXPECT_GE(g.left, 20) << "room for the row numbers";
            EXPECT_LE(g.top + 15 * g.cell + 26, size) << "room for the column letters";
            const QPoint black = Centre(size, 8, 8), white = Centre(size, 9, 8);
            EXPECT_TRUE(IsDark(img.pixelColor(black + QPoint(3, 3))));
            EXPECT_TRUE(IsLight(img.pixelColor(white + QPoint(3, 3))));
            // Point (3, 3) holds no stone, but grid lines cross there. A quarter cell off
            // diagonally, the sample meets bare background.
            const QColor empty =
                img.pixelColor(Centre(size, 3, 3) + QPoint(g.cell / 4, g.cell / 4));
            if (graphic)
                EXPECT_GT(empty.red(), empty.blue() + 40) << "wood";
            else
                EXPECT_EQ(empty.rgb(), BoardColours::kPaper.rgb());
            // No move-control indicator in a picture: the top right stays paper.
            EXPECT_EQ(Count(img, QRect(size - 40, 0, 40, g.top), IsDark), 0);
        }
    }
}

TEST_F(BoardPictureTest, NumbersOnlyWhenAsked) {
    const int size = 600;
    // The inset of 4 pixels keeps the border with the white stone on the next intersection out of
    // the count.
    const QRect black = Cell(size, 8, 8).adjusted(4, 4, -4, -4);
    const int plain = Count(BoardPicture::Image(panel, size, {false, false}), black, IsLight);
    const int numbered = Count(BoardPicture::Image(panel, size, {false, true}), black, IsLight);
    // Comparing two counts instead of testing one cancels out the light pixels that an unnumbered
    // stone may have itself.
    EXPECT_GT(numbered, plain + 10) << "the white 1 on black H8";
}

TEST_F(BoardPictureTest, FoundLineIsDrawnWhileItsPositionIsShown) {
    panel.ToggleAnalysis(true);
    // The marks are tied to the list that is active here, so analysis has to be switched on first.
    // Three stones are down, so the line starts with white (1). The cell sampled below belongs to
    // its second move and holds no stone, so red there can only come from the marks.
    const VcfMarks line(panel.ActiveList(), {{{9, 9}, 1}, {{10, 10}, 0}});
    const int size = 600;
    EXPECT_GT(
        Count(BoardPicture::Image(panel, size, {false, false}, &line), Cell(size, 10, 10), IsRed),
        5);
    // White in the bottom left corner is not the line's first move (9, 9), and it lies far from
    // the sampled cell, so the red vanishes because of the position and not because something
    // covers it.
    panel.AddMove("1AA");  // another position: the marks hide
    EXPECT_EQ(
        Count(BoardPicture::Image(panel, size, {false, false}, &line), Cell(size, 10, 10), IsRed),
        0);
}

TEST_F(BoardPictureTest, SvgIsTheSamePicture) {
    const int size = 480;
    const QByteArray svg = BoardPicture::Svg(panel, size, {false, true});
    ASSERT_TRUE(svg.contains("<svg"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // A new QImage has undefined pixels, so it is filled before the SVG is rendered over it.
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is sampled.
        QPainter p(&img);
        renderer.render(&p, QRectF(0, 0, size, size));
    }
    // Off the centre, where the numbers are not.
    const int off = BoardPainter::PictureGeometry(size).cell / 4;
    EXPECT_TRUE(IsDark(img.pixelColor(Centre(size, 8, 8) + QPoint(off, off))));
    EXPECT_TRUE(IsLight(img.pixelColor(Centre(size, 9, 8) + QPoint(off, off))));
    EXPECT_TRUE(IsDark(img.pixelColor(Centre(size, 8, 7) + QPoint(off, -off))));
}

TEST_F(BoardPictureTest, SavesByExtensionAndReportsAnUnwritablePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The upper-case extension checks that the format is chosen without regard to case.
    const QString png = dir.filePath("board.png"), svg = dir.filePath("board.SVG");
    ASSERT_TRUE(BoardPicture::Save(png, panel, 400, {true, true}));
    ASSERT_TRUE(BoardPicture::Save(svg, panel, 400, {true, true}));
    const QImage read(png);
    EXPECT_EQ(read.size(), QSize(400, 400));
    EXPECT_TRUE(IsDark(read.pixelColor(Centre(400, 8, 8) + QPoint(3, 3))));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));
    // The directory "missing" is never created, so the file cannot be opened and Save has to
    // return false.
    EXPECT_FALSE(BoardPicture::Save(dir.filePath("missing/board.png"), panel, 400, {true, true}));
}

TEST_F(BoardPictureTest, ClipboardGetsThePicture) {
    BoardPicture::CopyToClipboard(panel, 350, {false, false});
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(350, 350));
    EXPECT_TRUE(IsDark(copied.pixelColor(Centre(350, 8, 8) + QPoint(3, 3))));
}

}  // namespace
