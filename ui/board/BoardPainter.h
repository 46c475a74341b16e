// Paints a BoardPanel onto its page's client area: indicator, background, labels, watermark,
// grid, marks, stones and forbidden crosses, in that order, limited to the area being repainted.
#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include "core/board/BoardGeometry.h"

class BoardPanel;
class QPainter;
class VcfMarks;

// The large faint sign behind the plain board.
struct BoardWatermark {
    QString text;
    QString family;
    bool bold = false;

    // The classroom page: "Q" in room 0, else the last digit of the room number.
    static BoardWatermark ForRoom(int room);
    // The study room and the recording room.
    static BoardWatermark ForRecords();
};

namespace BoardColours {
inline const QColor kPaper{255, 255, 255};
inline const QColor kAnalysisPaper{245, 245, 245};  // also the watermark on white
inline const QColor kGrid{0, 0, 0};
inline const QColor kAnalysisGrid{127, 127, 127};
inline const QColor kLastNumberGraphic{220, 180, 120};
inline const QColor kLastNumberPlain{192, 192, 192};
inline const QColor kForbidden{255, 0, 0};
// A found line's moves still to play.
inline const QColor kLine{200, 0, 0};
inline const QColor kLineBlack{0, 0, 0, 90};
inline const QColor kLineWhite{255, 255, 255, 170};
}  // namespace BoardColours

struct BoardPictureStyle {
    bool bitmapBoard = false;
    bool showNumbers = true;
};

namespace BoardPainter {
// Font sizes are given in points as on a 96-dpi screen, so text keeps its size against the
// pixel-sized board.
int PointsToPixels(double points);

// Paints what meets `dirty` (in client coordinates) for a client area of `client` size. The
// caller has erased `dirty` to the page background; the painter's state is restored on return.
// The region, not its bounding box: a new stone and the indicator lie far apart. `line`, when
// given, is drawn over the stones while the active list shows its position.
void Paint(QPainter& p, const BoardPanel& panel, QSize client, const BoardWatermark& watermark,
           const QRegion& dirty, const VcfMarks* line = nullptr);

// A picture of the shown board: the square with its labels alone, `size` pixels square, drawn
// as the screen draws it in the chosen style.
inline constexpr int kPictureLeft = 28;
inline constexpr int kPictureTop = 8;
inline constexpr int kPictureMargin = 36;
inline constexpr int kSmallestPicture = 200;
BoardGeometry PictureGeometry(int size);
void PaintPicture(QPainter& p, const BoardPanel& panel, int size, const BoardPictureStyle& style,
                  const VcfMarks* line = nullptr);
}  // namespace BoardPainter
