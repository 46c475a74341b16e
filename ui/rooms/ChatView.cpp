// Chat display: plain-text pieces with character formats, and the follow-the-end rule.
#include "ui/rooms/ChatView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <tuple>

#include "platform/io/GbkCodec.h"

namespace {
constexpr int kFollowMargin = 5;  // the new end must lie this far above the bottom
}  // namespace

// A scroll bar that repaints only when what it shows changes. The chat's range grows with every
// line; once the text is long the handle has its smallest size and stays at the end, so most
// lines would repaint an unchanged bar. While held (a line going in and the view following it)
// it only notes the changes, and on release repaints if the end state looks different.
class ChatView::ScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    void Hold() { m_held = true; }
    void Release() {
        m_held = false;
        if (m_changed) RepaintIfChanged();
    }

protected:
    void sliderChange(SliderChange) override {
        if (m_held)
            m_changed = true;
        else
            RepaintIfChanged();
    }

private:
    struct Look {
        QRect handle;
        QSize size;
        bool atMinimum = false, atMaximum = false, empty = false, enabled = false;
        bool operator==(const Look& o) const {
            return std::tie(handle, size, atMinimum, atMaximum, empty, enabled) ==
                   std::tie(o.handle, o.size, o.atMinimum, o.atMaximum, o.empty, o.enabled);
        }
    };
    void RepaintIfChanged() {
        m_changed = false;
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const Look look{
            style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this),
            opt.rect.size(),
            opt.sliderValue == opt.minimum,
            opt.sliderValue == opt.maximum,
            opt.minimum == opt.maximum,
            static_cast<bool>(opt.state & QStyle::State_Enabled)};
        if (look == m_shown) return;
        m_shown = look;
        update();
    }

    Look m_shown;
    bool m_held = false;
    bool m_changed = false;
};

ChatView::ChatView(QWidget* parent) : QTextEdit(parent) {
    m_bar = new ScrollBar(Qt::Vertical, this);
    setVerticalScrollBar(m_bar);
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Opaque, so that a new line (and its scroll bar) repaints this view only, never the board
    // canvas that lies behind the page's controls.
    setAutoFillBackground(true);
}

bool ChatView::EndIsVisible() const {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    return cursorRect(end).top() < viewport()->height();
}

bool ChatView::Following() const { return isVisible() ? EndIsVisible() : m_followWhileHidden; }

void ChatView::AppendChatLine(const QString& text, std::uint32_t rgb, bool bold, bool italic,
                              bool endOfLine) {
    if (!m_lineOpen) {
        m_lineFollows = Following();
        m_line = QTextCursor(document());
        m_line.movePosition(QTextCursor::End);
        m_line.beginEditBlock();
        // The line's shaped glyphs are kept: painting and measuring it again (each new line
        // repaints the ones beside it) would otherwise shape its text anew every time.
        m_line.block().layout()->setCacheEnabled(true);
        m_lineOpen = true;
    }

    QTextCharFormat format;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(bold);
    font.setItalic(italic);
    format.setFont(font);
    format.setForeground(QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));

    m_line.movePosition(QTextCursor::End);
    // insertText never interprets markup, so "<b>" stays three characters.
    m_line.insertText(text, format);
    if (endOfLine) {
        m_line.insertBlock(QTextBlockFormat(), format);
        CloseLine();
    } else if (!m_closeQueued) {
        m_closeQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_closeQueued = false;
            CloseLine();
        });
    }
}

void ChatView::CloseLine() {
    if (!m_lineOpen) return;
    m_lineOpen = false;
    m_bar->Hold();
    m_line.endEditBlock();
    m_line = QTextCursor();
    DropOldLines(!m_lineFollows);
    if (m_lineFollows && isVisible()) FollowEnd();
    m_bar->Release();
}

void ChatView::FollowEnd() {
    QScrollBar* bar = verticalScrollBar();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // Whole steps of one line, as far as the scroll range reaches, set at once: each step
    // would scroll the view on its own.
    const int below = cursorRect(end).bottom() - (viewport()->height() - kFollowMargin);
    if (below <= 0 || bar->value() >= bar->maximum()) return;
    const int step = std::max(1, bar->singleStep());
    const int steps = (below + step - 1) / step;
    bar->setValue(std::min(bar->maximum(), bar->value() + steps * step));
}

void ChatView::SetLineLimit(int lines) {
    CloseLine();
    m_lineLimit = std::max(1, lines);
    DropOldLines(!Following());
}

void ChatView::DropOldLines(bool keepView) {
    QTextDocument* doc = document();
    // The block after the last line end is the line being written, not a finished one.
    const int lines = doc->blockCount() - 1;
    if (lines <= m_lineLimit + m_lineLimit / 10) return;
    const QTextBlock firstKept = doc->findBlockByNumber(lines - m_lineLimit);
    const qreal dropped = doc->documentLayout()->blockBoundingRect(firstKept).top() -
                          doc->documentLayout()->blockBoundingRect(doc->firstBlock()).top();
    QScrollBar* bar = verticalScrollBar();
    const int value = bar->value();
    QTextCursor cursor(doc);
    cursor.setPosition(firstKept.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (keepView) bar->setValue(std::max(0, value - qRound(dropped)));
}

void ChatView::hideEvent(QHideEvent* event) {
    CloseLine();
    m_followWhileHidden = EndIsVisible();
    QTextEdit::hideEvent(event);
}

void ChatView::showEvent(QShowEvent* event) {
    QTextEdit::showEvent(event);
    if (m_followWhileHidden) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ChatView::AppendChatPiece(const ChatPiece& piece) {
    AppendChatLine(GbkCodec::Decode(piece.text), piece.rgb, piece.bold, piece.italic,
                   piece.endOfLine);
}
