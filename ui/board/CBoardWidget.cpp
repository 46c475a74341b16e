// Board canvas: geometry on resize, partial repaints, clicks to points.
#include "ui/board/CBoardWidget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "core/board/BoardGeometry.h"
#include "core/board/BoardPanel.h"

namespace {
QRect ToQRect(const PixelRect& r) { return {r.left, r.top, r.width, r.height}; }
}  // namespace

CBoardWidget::CBoardWidget(BoardPanel& panel, QWidget* page)
    : QWidget(page), m_panel(panel), m_watermark(BoardWatermark::ForRecords()) {
    // Erasing is the window system's part: the page background fills the repainted area first.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    if (page) {
        page->installEventFilter(this);
        BoardGeometry::ForClientSize(page->width(), page->height()).ApplyTo(m_panel);
        setGeometry(page->rect());
    }
    lower();
}

void CBoardWidget::SetWatermark(const BoardWatermark& watermark) {
    m_watermark = watermark;
    if (!m_panel.BitmapBoard()) InvalidateBoard();
}

void CBoardWidget::SetLine(const VcfMarks* line) {
    m_line = line;
    InvalidateBoard();
}

void CBoardWidget::InvalidateCell(int x, int y) { update(ToQRect(m_panel.CellRect(x, y))); }

void CBoardWidget::InvalidateBoard() {
    // The plain board's paper and the labels lie outside the square: a redraw after a style or
    // analysis switch must repaint them too, or the margin keeps the old colour.
    const BoardGeometry g = BoardGeometry::Of(m_panel);
    const int extra = BoardGeometry::ForClientSize(width(), height()).columnExtra;
    update(QRect(0, 0, width() - g.left - 300 - extra, height() - 35) |
           ToQRect(m_panel.BoardSquare()));
}

void CBoardWidget::InvalidateIndicator() {
    update(ToQRect(BoardGeometry::Of(m_panel).Indicator(width())));
}

bool CBoardWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // A hidden widget gets its own resize event only when shown, so the geometry is
        // applied here, before the page lays out its controls.
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        BoardGeometry::ForClientSize(size.width(), size.height()).ApplyTo(m_panel);
        setGeometry(QRect(QPoint(0, 0), size));
    }
    return QWidget::eventFilter(watched, event);
}

void CBoardWidget::resizeEvent(QResizeEvent* event) {
    BoardGeometry::ForClientSize(width(), height()).ApplyTo(m_panel);
    QWidget::resizeEvent(event);
}

void CBoardWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    BoardPainter::Paint(p, m_panel, size(), m_watermark, event->region(), m_line);
}

void CBoardWidget::contextMenuEvent(QContextMenuEvent* event) {
    const QPoint pos = event->pos();
    if (event->reason() == QContextMenuEvent::Mouse &&
        BoardGeometry::Of(m_panel).InSquare(pos.x(), pos.y())) {
        event->accept();
        return;
    }
    emit ContextMenuRequested(event->globalPos());
    event->accept();
}

void CBoardWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const auto point = BoardGeometry::Of(m_panel).PointAt(pos.x(), pos.y());
    if (event->button() == Qt::LeftButton && point) {
        emit PointClicked(point->x, point->y, event->modifiers() & Qt::ControlModifier);
    } else if (event->button() == Qt::RightButton &&
               BoardGeometry::Of(m_panel).InSquare(pos.x(), pos.y())) {
        emit RightClicked();
    }
    QWidget::mouseReleaseEvent(event);
}
