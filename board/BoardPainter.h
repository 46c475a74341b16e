// Paints a BoardPanel onto its page's client area: indicator, background, labels, watermark,
// grid, marks, stones and forbidden crosses, in that order, limited to the area being repainted.
#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class BoardPanel;
class QPainter;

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
}  // namespace BoardColours

namespace BoardPainter {
// Font sizes are given in points as on a 96-dpi screen, so text keeps its size against the
// pixel-sized board.
int PointsToPixels(double points);

// Paints what meets `dirty` (in client coordinates) for a client area of `client` size. The
// caller has erased `dirty` to the page background; the painter's state is restored on return.
// The region, not its bounding box: a new stone and the indicator lie far apart.
void Paint(QPainter& p, const BoardPanel& panel, QSize client, const BoardWatermark& watermark,
           const QRegion& dirty);
}  // namespace BoardPainter
