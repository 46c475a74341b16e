// Board drawing. Coordinates are the page's pixels; straight lines are filled one-pixel
// rectangles so that their exact extent does not depend on pen rules, and everything scales
// with the device pixel ratio.
#include "ui/board/BoardPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <map>
#include <tuple>

#include "core/board/BoardGeometry.h"
#include "core/board/BoardPanel.h"
#include "core/board/VcfMarks.h"
#include "ui/board/BoardArtCache.h"

namespace {

constexpr int kIndicatorTop = 48;
constexpr int kIndicatorDiameter = 23;
constexpr int kIndicatorLefts[4] = {187, 163, 139, 115};  // subtracted from W - L

// Fill colours of the four circles per move-control state: true is black.
constexpr bool kIndicatorBlack[4][4] = {{true, false, true, false},
                                        {false, true, false, true},
                                        {true, true, true, true},
                                        {false, false, false, false}};

QRect ToQRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }

QFont MakeFont(const QString& family, double points, bool bold) {
    QFont f(family);
    f.setPixelSize(std::max(1, BoardPainter::PointsToPixels(points)));
    f.setBold(bold);
    return f;
}

// Text centred on x with its top at y; an opaque background fills the text's own box.
void DrawText(QPainter& p, const QString& text, int x, int y, const QColor& colour,
              const QColor* background = nullptr) {
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    const int left = x - w / 2;
    if (background) p.fillRect(QRect(left, y, w, fm.height()), *background);
    p.setPen(colour);
    p.drawText(QPoint(left, y + fm.ascent()), text);
}

// A circle whose outline runs along the inside of the box (l, t) to (r, b), as a classic
// ellipse with a one-pixel pen draws it.
void DrawDisc(QPainter& p, int l, int t, int r, int b, const QColor& pen, const QColor& fill) {
    p.setPen(QPen(pen, 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1));
}

// DrawDisc's disc at the origin of an image of `size` logical pixels at `dpr`, drawn once per
// size, colours and ratio and kept: the indicator's circles and the plain board's stones are
// repainted with every move. The images outlive the application object, as QImages may.
const QImage& CachedDisc(int size, const QColor& pen, const QColor& fill, qreal dpr) {
    using Key = std::tuple<int, QRgb, QRgb, int>;
    static std::map<Key, QImage> cache;
    const Key key{size, pen.rgba(), fill.rgba(), static_cast<int>(std::lround(dpr * 100))};
    auto it = cache.find(key);
    if (it == cache.end()) {
        const int device = static_cast<int>(std::ceil(size * dpr));
        QImage img(device, device, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        DrawDisc(p, 0, 0, size, size, pen, fill);
        p.end();
        it = cache.emplace(key, std::move(img)).first;
    }
    return it->second;
}

// What one paint shows: the panel's switches and geometry on a page, or a picture's own.
struct BoardView {
    BoardGeometry geo;
    bool analysis = false;
    bool bitmapBoard = false;
    bool showNumbers = false;
    bool showForbidden = false;
    QRect paper;  // what the plain board fills
    // Discs from the kept images (the screen); a picture draws them, so a vector file keeps
    // them as shapes.
    bool cachedDiscs = false;
};

class Painter {
public:
    Painter(QPainter& p, const BoardPanel& panel, const BoardView& view, QSize client,
            const QRegion& dirty)
        : m_p(p),
          m_panel(panel),
          m_view(view),
          m_list(panel.ActiveList()),
          m_geo(view.geo),
          m_w(client.width()),
          m_h(client.height()),
          m_c(m_geo.cell),
          m_half(m_geo.Half()),
          m_l(m_geo.left),
          m_t(m_geo.top),
          m_dirty(dirty),
          m_dpr(p.device() ? p.device()->devicePixelRatioF() : 1.0) {}

    void Indicator();
    void Background();
    void Labels();
    void Watermark(const BoardWatermark& watermark);
    void Grid();
    void Marks();
    void Stones();
    void Forbidden();
    void Line(const VcfMarks& marks);

    bool BoardVisible() const { return m_c > 0; }

private:
    bool Dirty(const QRect& r) const { return m_dirty.intersects(r); }
    QRect CellRect(int x, int y) const {
        return {m_l + (x - 1) * m_c, m_t + (y - 1) * m_c, m_c, m_c};
    }
    QRect Square() const { return {m_l, m_t, 15 * m_c, 15 * m_c}; }
    QColor Paper() const {
        return m_view.analysis ? BoardColours::kAnalysisPaper : BoardColours::kPaper;
    }
    void HLine(int x0, int x1, int y, const QColor& c) { m_p.fillRect(x0, y, x1 - x0, 1, c); }
    // DrawDisc with antialiasing, from the kept images where the view allows.
    void Disc(int l, int t, int r, int b, const QColor& pen, const QColor& fill) {
        // A whole ratio only: at 1.25 the box's corner falls between device pixels.
        if (m_view.cachedDiscs && r - l == b - t && m_dpr == std::floor(m_dpr)) {
            m_p.drawImage(QPoint(l, t), CachedDisc(r - l, pen, fill, m_dpr));
            return;
        }
        m_p.setRenderHint(QPainter::Antialiasing, true);
        DrawDisc(m_p, l, t, r, b, pen, fill);
        m_p.setRenderHint(QPainter::Antialiasing, false);
    }
    void VLine(int x, int y0, int y1, const QColor& c) { m_p.fillRect(x, y0, 1, y1 - y0, c); }

    QPainter& m_p;
    const BoardPanel& m_panel;
    const BoardView m_view;
    const MoveList& m_list;
    const BoardGeometry m_geo;
    const int m_w, m_h, m_c, m_half, m_l, m_t;
    const QRegion m_dirty;
    const qreal m_dpr;
};

void Painter::Indicator() {
    const QRect box = ToQRect(m_geo.Indicator(m_w));
    if (!Dirty(box)) return;
    const int state = std::clamp<int>(m_panel.MoveControlState(), 0, 3);
    for (int i = 0; i < 4; ++i) {
        const int l = m_w - m_l - kIndicatorLefts[i];
        Disc(l, kIndicatorTop, l + kIndicatorDiameter, kIndicatorTop + kIndicatorDiameter,
             Qt::black, kIndicatorBlack[state][i] ? Qt::black : Qt::white);
    }
}

void Painter::Background() {
    if (m_view.bitmapBoard) {
        const QRect square = Square();
        const QImage& tile = BoardArtCache::Instance().Texture(m_view.analysis, m_dpr);
        const qreal scale = tile.devicePixelRatio();
        // Tiles from the square's corner; the last column and row are cut to fit.
        for (int ty = square.top(); ty <= square.bottom(); ty += 200) {
            for (int tx = square.left(); tx <= square.right(); tx += 50) {
                const QRect target(tx, ty, std::min(50, square.right() + 1 - tx),
                                   std::min(200, square.bottom() + 1 - ty));
                if (!Dirty(target)) continue;
                m_p.drawImage(target, tile,
                              QRectF(0, 0, target.width() * scale, target.height() * scale));
            }
        }
    } else {
        const QRegion paper = m_dirty & m_view.paper;
        for (const QRect& r : paper) m_p.fillRect(r, Paper());
    }
}

void Painter::Labels() {
    // The row numbers stand left of the square, the column letters below it.
    const QRect rows(0, m_t - m_c, m_l, 17 * m_c);
    const QRect columns(m_l - m_c, m_t + 15 * m_c, 17 * m_c, 40);
    if (!Dirty(rows) && !Dirty(columns)) return;
    m_p.setFont(MakeFont(QStringLiteral("Arial"), 12, m_c > 28));
    for (int i = 0; i < 15; ++i) {
        DrawText(m_p, QString(QChar('A' + i)), m_l + m_half + i * m_c, m_t + 15 * m_c + 5,
                 Qt::black);
        DrawText(m_p, QString::number(15 - i), m_l - 12, m_t + m_half + i * m_c - 8, Qt::black);
    }
}

void Painter::Watermark(const BoardWatermark& watermark) {
    if (m_view.bitmapBoard || watermark.text.isEmpty()) return;
    m_p.setFont(MakeFont(watermark.family, m_c < 35 ? 200 : 290, watermark.bold));
    const QFontMetrics fm(m_p.font());
    const int centre = 7 * m_c + m_half;
    const int width = fm.horizontalAdvance(watermark.text);
    const int top = m_t + centre - fm.height() / 2;
    // A glyph this large is filled as a path; skip it when the repaint lies elsewhere.
    if (!Dirty(QRect(m_l + centre - width / 2, top, width, fm.height()))) return;
    DrawText(m_p, watermark.text, m_l + centre, top, BoardColours::kAnalysisPaper);
}

void Painter::Grid() {
    const QColor ink = m_view.analysis ? BoardColours::kAnalysisGrid : BoardColours::kGrid;
    const int x0 = m_l + m_half;
    const int y0 = m_t + m_half;
    const int span = 14 * m_c;
    for (int i = 0; i < 15; ++i) {
        HLine(x0, x0 + span + 1, y0 + i * m_c, ink);
        VLine(x0 + i * m_c, y0, y0 + span + 1, ink);
    }
    // The second frame, one pixel outside, makes the edge two pixels wide.
    HLine(x0 - 1, x0 + span + 1, y0 - 1, ink);
    HLine(x0 - 1, x0 + span + 1, y0 + span + 1, ink);
    VLine(x0 - 1, y0 - 1, y0 + span + 2, ink);
    VLine(x0 + span + 1, y0 - 1, y0 + span + 2, ink);

    m_p.setRenderHint(QPainter::Antialiasing, true);
    const int r = m_c / 8;
    for (const auto& [cx, cy] : {std::pair{3, 3}, {3, 11}, {11, 3}, {11, 11}, {7, 7}}) {
        const int x = x0 + cx * m_c;
        const int y = y0 + cy * m_c;
        if (Dirty(QRect(x - r, y - r, 2 * r + 1, 2 * r + 1))) {
            DrawDisc(m_p, x - r, y - r, x + r, y + r, ink, ink);
        }
    }
    m_p.setRenderHint(QPainter::Antialiasing, false);
}

void Painter::Marks() {
    m_p.setFont(MakeFont(QStringLiteral("Arial"), m_c / 2.0, false));
    const QColor background = Paper();
    const std::string& marks = m_list.m_marks;
    for (std::size_t i = 0; i + 6 <= marks.size(); i += 6) {
        const auto mark = ParseMarkRecord(std::string_view(marks).substr(i, 6));
        if (!mark || mark->number != m_list.m_current || mark->letter == ' ') continue;
        if (!Dirty(CellRect(mark->x, mark->y))) continue;
        DrawText(m_p, QString(QChar(mark->letter)), m_l + mark->x * m_c - m_half,
                 m_t + mark->y * m_c - (5 * m_c) / 12 - m_half, Qt::black, &background);
    }
}

void Painter::Stones() {
    const bool graphic = m_view.bitmapBoard;
    m_p.setFont(MakeFont(QStringLiteral("Arial"), (m_c * 35 / 10) / 10.0, false));
    const QColor lastBackground =
        graphic ? BoardColours::kLastNumberGraphic : BoardColours::kLastNumberPlain;
    const int shown = std::min<int>(m_list.m_current, kMaxMoves);
    for (int i = 1; i <= shown; ++i) {
        const BoardMove& m = m_list.m_moves[i - 1];
        if (m.x < 1 || m.x > kBoardSize || m.y < 1 || m.y > kBoardSize) continue;
        const QRect cell = CellRect(m.x, m.y);
        if (!Dirty(cell)) continue;
        const bool black = m.colour != 1;
        const QImage* stone =
            graphic ? &BoardArtCache::Instance().Stone(m_c, black ? 0 : 1, m_dpr) : nullptr;
        if (stone && !stone->isNull()) {
            // Alpha blending lets the texture show around the stone.
            m_p.drawImage(cell, *stone);
        } else {
            Disc(cell.left() + 1, cell.top() + 1, cell.left() + m_c - 1, cell.top() + m_c - 1,
                 Qt::black, black ? Qt::black : Qt::white);
        }
        const int x = m_l + m.x * m_c - m_half;
        const int y = m_t + m.y * m_c - m_half;
        const QColor ink = black ? Qt::white : Qt::black;
        if (m_view.showNumbers) {
            DrawText(m_p, QString::number(i), x, y - (2 * m_c) / 7, ink,
                     i == m_list.m_current ? &lastBackground : nullptr);
        } else if (i == m_list.m_current) {
            const int d = m_c / 5;
            HLine(x - d, x + d, y - d, ink);
            HLine(x - d, x + d, y + d - 1, ink);
            VLine(x - d, y - d, y + d, ink);
            VLine(x + d - 1, y - d, y + d, ink);
        }
    }
}

void Painter::Forbidden() {
    const auto points = m_panel.Judge().Forbidden();
    if (!m_view.showForbidden || points.empty()) return;
    m_p.setRenderHint(QPainter::Antialiasing, true);
    m_p.setPen(QPen(BoardColours::kForbidden, 2));
    const double c = m_c;
    auto at = [](double v) { return static_cast<int>(v); };
    for (const RenjuPoint& f : points) {
        const int l = m_l + f.x * m_c;
        const int t = m_t + f.y * m_c;
        if (!Dirty(QRect(l, t, m_c, m_c))) continue;
        m_p.drawLine(at(l + 0.2 * c), at(t + 0.2 * c), at(l + 0.8 * c), at(t + 0.8 * c));
        m_p.drawLine(at(l + 0.2 * c), at(t + 0.8 * c), at(l + 0.8 * c), at(t + 0.2 * c));
    }
    m_p.setRenderHint(QPainter::Antialiasing, false);
}

// The moves still to play of a found line: a faint stone of the mover's colour with its number
// in the line, so the line reads in order and the board stays visible beneath.
void Painter::Line(const VcfMarks& marks) {
    if (!m_view.analysis) return;  // never over the shared game
    const int played = marks.Played(m_list);
    if (played < 0) return;
    m_p.setFont(MakeFont(QStringLiteral("Arial"), (m_c * 35 / 10) / 10.0, true));
    m_p.setRenderHint(QPainter::Antialiasing, true);
    const auto& line = marks.Line();
    for (int i = played; i < static_cast<int>(line.size()); ++i) {
        const BoardMove& m = line[i];
        const QRect cell = CellRect(m.x, m.y);
        if (!Dirty(cell)) continue;
        const bool black = m.colour != 1;
        QColor fill = black ? BoardColours::kLineBlack : BoardColours::kLineWhite;
        DrawDisc(m_p, cell.left() + 2, cell.top() + 2, cell.left() + m_c - 2, cell.top() + m_c - 2,
                 BoardColours::kLine, fill);
        DrawText(m_p, QString::number(i + 1), m_l + m.x * m_c - m_half,
                 m_t + m.y * m_c - m_half - (2 * m_c) / 7, BoardColours::kLine);
    }
    m_p.setRenderHint(QPainter::Antialiasing, false);
}

void PaintView(QPainter& p, const BoardPanel& panel, const BoardView& view, QSize client,
               const BoardWatermark& watermark, const QRegion& dirty, const VcfMarks* line,
               bool indicator) {
    p.save();
    p.setBackgroundMode(Qt::TransparentMode);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Painter painter(p, panel, view, client, dirty);
    if (indicator) painter.Indicator();
    if (painter.BoardVisible()) {
        painter.Background();
        painter.Labels();
        painter.Watermark(watermark);
        painter.Grid();
        painter.Marks();
        painter.Stones();
        painter.Forbidden();
        if (line) painter.Line(*line);
    }
    p.restore();
}

}  // namespace

BoardWatermark BoardWatermark::ForRoom(int room) {
    const QString text = room == 0 ? QStringLiteral("Q") : QString::number(room % 10);
    return {text, QStringLiteral("Arial"), true};
}

BoardWatermark BoardWatermark::ForRecords() {
    return {QStringLiteral("LC"), QStringLiteral("Arial Narrow"), false};
}

int BoardPainter::PointsToPixels(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

void BoardPainter::Paint(QPainter& p, const BoardPanel& panel, QSize client,
                         const BoardWatermark& watermark, const QRegion& dirty,
                         const VcfMarks* line) {
    const BoardGeometry geo = BoardGeometry::Of(panel);
    // The paper ends where the right-hand column begins, however wide the column has grown.
    const int extra =
        BoardGeometry::ForClientSize(client.width(), client.height()).columnExtra;
    const int column = client.width() - geo.left - 295 - extra;
    const BoardView view{geo,
                         panel.Analysis(),
                         panel.BitmapBoard(),
                         panel.ShowNumbers(),
                         panel.ShowForbidden(),
                         QRect(0, 0, column - 5, client.height() - 35),
                         true};
    PaintView(p, panel, view, client, watermark, dirty, line, true);
}

BoardGeometry BoardPainter::PictureGeometry(int size) {
    // Room for the row numbers on the left and the column letters below, as on the screen.
    const int cell = std::max(0, (size - kPictureMargin) / 15);
    const int spare = size - 15 * cell - kPictureMargin;
    return {cell, kPictureLeft + spare / 2, kPictureTop + spare / 2};
}

void BoardPainter::PaintPicture(QPainter& p, const BoardPanel& panel, int size,
                                const BoardPictureStyle& style, const VcfMarks* line) {
    const QRect all(0, 0, size, size);
    const BoardView view{PictureGeometry(size), panel.Analysis(),      style.bitmapBoard,
                         style.showNumbers,     panel.ShowForbidden(), all};
    p.fillRect(all, BoardColours::kPaper);
    PaintView(p, panel, view, all.size(), BoardWatermark{}, QRegion(all), line, false);
}
