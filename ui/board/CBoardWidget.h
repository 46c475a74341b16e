// The canvas of a room page: lies under the page's controls over its whole client area, keeps
// the board geometry of its BoardPanel current, paints it and reports clicks on the board.
#pragma once

#include <QWidget>

#include "core/board/BoardHost.h"
#include "ui/board/BoardPainter.h"

class BoardPanel;
class VcfMarks;

class CBoardWidget : public QWidget {
    Q_OBJECT
public:
    // Fills `page` and follows its size; the page's own resize handler then finds the board
    // geometry of `panel` already updated.
    CBoardWidget(BoardPanel& panel, QWidget* page);

    void SetWatermark(const BoardWatermark& watermark);
    // A found line drawn over the analysis copy, or nullptr; repaints the board.
    void SetLine(const VcfMarks* line);
    BoardPanel& Panel() { return m_panel; }

    // The repaint requests of BoardHost, for the page's host to forward. The board's redraw
    // covers its whole area: the square, the labels and the plain board's paper.
    void InvalidateCell(int x, int y);
    void InvalidateBoard();
    void InvalidateIndicator();

signals:
    // Left button released over point (x, y), 1..15 each.
    void PointClicked(int x, int y, bool ctrl);
    // Right button released inside the board square.
    void RightClicked();
    // The context menu was asked for outside the board square (the right button there is
    // "<"), or from the keyboard; at `global` screen coordinates.
    void ContextMenuRequested(QPoint global);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    BoardPanel& m_panel;
    BoardWatermark m_watermark;
    const VcfMarks* m_line = nullptr;
};

// A page's BoardHost with the repaint requests already sent to its canvas; the page supplies
// sounds, chat pieces, control refreshes and the jump field.
class CanvasBoardHost : public BoardHost {
public:
    void SetCanvas(CBoardWidget* canvas) { m_canvas = canvas; }
    void InvalidateCell(int x, int y) override {
        if (m_canvas) m_canvas->InvalidateCell(x, y);
    }
    void InvalidateBoard() override {
        if (m_canvas) m_canvas->InvalidateBoard();
    }
    void InvalidateIndicator() override {
        if (m_canvas) m_canvas->InvalidateIndicator();
    }

private:
    CBoardWidget* m_canvas = nullptr;
};
