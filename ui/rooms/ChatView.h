// The read-only chat display of the room pages, the recording room and private chat: pieces of
// plain text, each with its own colour and weight, a view that follows the end only while the
// end is in sight, and a bounded history (what is dropped leaves the display only).
#pragma once

#include <QTextCursor>
#include <QTextEdit>
#include <cstdint>
#include <string>

#include "core/board/BoardHost.h"
#include "platform/AppSettings.h"

class ChatView : public QTextEdit {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);

    // Appends `text` as it is (never read as markup) in Arial 10 points; `rgb` is 0xRRGGBB.
    void AppendChatLine(const QString& text, std::uint32_t rgb, bool bold, bool italic,
                        bool endOfLine);
    // The same for a piece whose text is GBK bytes.
    void AppendChatPiece(const ChatPiece& piece);

    // Whether the end of the text lies inside the visible area.
    bool EndIsVisible() const;

    // At least the last `lines` lines stay on display (at least one); older ones are dropped,
    // a tenth of the limit at a time, so that a long session neither grows without end nor
    // pays for a drop on every line.
    void SetLineLimit(int lines);
    int LineLimit() const { return m_lineLimit; }

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The pieces of one line go into the document as one edit, so the document is laid out
    // once per line instead of once per piece; a line left unfinished is closed at the end of
    // the event-loop turn.
    void CloseLine();
    // Drops the oldest lines once the limit is exceeded by its tenth; a reader who has scrolled
    // back keeps the same lines in sight.
    void DropOldLines(bool keepView);
    void FollowEnd();
    bool Following() const;

    int m_lineLimit = kDefaultChatLines;
    // While hidden (a page in a background tab) the view has no real size to measure; it
    // follows the end if the end was in sight when it was hidden.
    bool m_followWhileHidden = true;
    class ScrollBar;
    ScrollBar* m_bar;    // the vertical scroll bar, repainted only when its look changes
    QTextCursor m_line;  // holds the open edit while a line is being written
    bool m_lineOpen = false;
    bool m_closeQueued = false;
    bool m_lineFollows = false;  // the end was in sight when the line began
};
