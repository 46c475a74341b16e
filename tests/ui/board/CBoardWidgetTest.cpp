// The board canvas on a shown page: geometry follows the page, clicks become points, and a stone
// placement repaints only the cells it changed.
#include <gmock/gmock.h>

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include "BoardTestPage.h"
#include "core/board/BoardGeometry.h"
#include "ui/board/CBoardWidget.h"

namespace {

QRect ToQRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

// Collects the regions the canvas is asked to paint.
class PaintRecorder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QRegion painted;
};

int Area(const QRegion& region) {
    int area = 0;
    for (const QRect& r : region) area += r.width() * r.height();
    return area;
}

TEST(CBoardWidget, FollowsThePageSizeEvenBeforeItIsShown) {
    BoardTestPage page(BoardPageKind::Classroom);
    EXPECT_EQ(page.panel.CellSize(), 42) << "from the size the page had when the canvas came";
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.cellAtResize, 49) << "set before the page's own resize handler ran";
    EXPECT_EQ(page.panel.BoardLeft(), 80);
    EXPECT_EQ(page.panel.BoardTop(), 5);
    EXPECT_EQ(page.canvas->geometry(), page.rect());
    page.resize(1000, 700);
    EXPECT_EQ(page.cellAtResize, 42);
    EXPECT_EQ(page.canvas->geometry(), page.rect());
}

TEST(CBoardWidget, ClicksBecomePoints) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy points(page.canvas, &CBoardWidget::PointClicked);
    QSignalSpy rights(page.canvas, &CBoardWidget::RightClicked);

    QTest::mouseClick(page.canvas, Qt::LeftButton, {}, QPoint(347, 322));  // H8
    QTest::mouseClick(page.canvas, Qt::LeftButton, Qt::ControlModifier, QPoint(32, 7));
    QTest::mouseClick(page.canvas, Qt::LeftButton, {}, QPoint(32 + 630, 300));  // last column
    QTest::mouseClick(page.canvas, Qt::LeftButton, {}, QPoint(31, 300));        // left of it
    ASSERT_EQ(points.count(), 2);
    EXPECT_EQ(points[0], (QVariantList{8, 8, false}));
    EXPECT_EQ(points[1], (QVariantList{1, 1, true}));

    QTest::mouseClick(page.canvas, Qt::RightButton, {}, QPoint(32 + 630, 7 + 630));
    QTest::mouseClick(page.canvas, Qt::RightButton, {}, QPoint(800, 300));
    EXPECT_EQ(rights.count(), 1) << "inside the square, its far corner included";
}

TEST(CBoardWidget, StonePlacementRepaintsOnlyTheChangedCells) {
    BoardTestPage page(BoardPageKind::Classroom);
    page.panel.SetBitmapBoard(true);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    PaintRecorder recorder;
    page.canvas->installEventFilter(&recorder);
    page.canvas->repaint();
    ASSERT_FALSE(recorder.painted.isEmpty());

    const QRect indicator = ToQRect(BoardGeometry::Of(page.panel).Indicator(page.width()));
    recorder.painted = {};
    page.Play("0HH");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 5000));
    // Buttons that change their enabled state repaint what lies under them; only the board
    // and the indicator are the canvas's own business.
    const QRegion board = QRegion(ToQRect(page.panel.BoardSquare())) + indicator;
    EXPECT_EQ(recorder.painted & board, QRegion(ToQRect(page.panel.CellRect(8, 8))) + indicator);

    recorder.painted = {};
    page.Play("1IH");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 5000));
    const QRegion expected = QRegion(ToQRect(page.panel.CellRect(9, 8))) +
                             ToQRect(page.panel.CellRect(8, 8)) + indicator;
    EXPECT_EQ(recorder.painted & board, expected)
        << "the new stone, the old last stone, the indicator";
    EXPECT_LT(Area(recorder.painted & board), Area(board) / 50);
}

// Switching the style or analysis mode changes the paper outside the square and under the
// labels as well: the redraw repaints all of it.
TEST(CBoardWidget, ARedrawCoversThePaperAndTheLabels) {
    for (bool graphic : {false, true}) {
        SCOPED_TRACE(graphic ? "from graphic" : "from plain");
        BoardTestPage page(BoardPageKind::Classroom);
        page.actor = {true, true, UserLevel::Student, false};
        page.panel.SetBitmapBoard(graphic);
        page.interaction->ShowDisplaySwitches();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        PaintRecorder recorder;
        page.canvas->installEventFilter(&recorder);
        for (QCheckBox* box : {page.controls.bitmap, page.controls.analysis}) {
            recorder.painted = {};
            box->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }, 5000));
            // 1000 x 700: L 32, the paper reaches to (1000 - 32 - 300, 700 - 35).
            EXPECT_TRUE((QRegion(0, 0, 668, 665) - recorder.painted).isEmpty())
                << box->text().toStdString();
        }
    }
}

}  // namespace

namespace {

// Writes a picture of a whole page when VOREL_BOARD_SHOTS names a folder.
TEST(CBoardWidget, Screenshot) {
    const QString dir = qEnvironmentVariable("VOREL_BOARD_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_BOARD_SHOTS to write screenshots";
    for (bool graphic : {true, false}) {
        BoardTestPage page(BoardPageKind::Classroom, 10);
        page.actor = {true, true, UserLevel::Student, false};
        page.panel.SetBitmapBoard(graphic);
        page.panel.SetShowForbidden(true);
        page.panel.SetShowNumbers(!graphic);
        page.interaction->ShowDisplaySwitches();
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        // Black F8 G8 H6 H7 leave H8 a double three.
        page.Play("0FH1AA0GH1BA0HF1CA0HG1DA");
        page.panel.SetMark("008IIA");
        page.panel.RedrawBoard();
        page.grab().save(dir + (graphic ? "/page_graphic.png" : "/page_plain.png"));
    }
}

}  // namespace
