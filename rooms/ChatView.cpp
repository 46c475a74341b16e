// Chat display: plain-text pieces with character formats, and the follow-the-end rule.
#include "rooms/ChatView.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/GbkCodec.h"

namespace {
constexpr int kFollowMargin = 5;  // the new end must lie this far above the bottom
}

ChatView::ChatView(QWidget* parent) : QTextEdit(parent) {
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
    const bool follow = Following();

    QTextCharFormat format;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    font.setBold(bold);
    font.setItalic(italic);
    format.setFont(font);
    format.setForeground(QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // insertText never interprets markup, so "<b>" stays three characters.
    cursor.insertText(text, format);
    if (endOfLine) cursor.insertBlock(QTextBlockFormat(), format);
    DropOldLines(!follow);

    if (!follow || !isVisible()) return;
    QScrollBar* bar = verticalScrollBar();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    // One line at a time, as far as the scroll range reaches.
    while (cursorRect(end).bottom() > viewport()->height() - kFollowMargin &&
           bar->value() < bar->maximum()) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
}

void ChatView::SetLineLimit(int lines) {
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
