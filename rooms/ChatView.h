// The read-only chat display of the room pages, the recording room and private chat: pieces of
// plain text, each with its own colour and weight, and a view that follows the end only while
// the end is in sight.
#pragma once

#include <QTextEdit>
#include <cstdint>
#include <string>

#include "board/BoardHost.h"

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

protected:
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // While hidden (a page in a background tab) the view has no real size to measure; it
    // follows the end if the end was in sight when it was hidden.
    bool m_followWhileHidden = true;
};
