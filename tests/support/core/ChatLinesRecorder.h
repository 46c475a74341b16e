// Chat pieces read back as lines of text, and a chat sink for tests that keeps its pieces.
#pragma once

#include <string>
#include <vector>

#include "core/chat/ChatLines.h"

// The pieces joined, a line ending at each piece that ends one.
inline std::vector<std::string> LinesOf(const std::vector<ChatPiece>& pieces) {
    std::vector<std::string> lines(1);
    for (const ChatPiece& piece : pieces) {
        lines.back() += piece.text;
        if (piece.endOfLine) lines.emplace_back();
    }
    lines.pop_back();
    return lines;
}

class ChatLinesRecorder : public ChatSink {
public:
    void AppendChatPiece(const ChatPiece& piece) override { pieces.push_back(piece); }
    std::vector<std::string> Text() const { return LinesOf(pieces); }
    std::vector<ChatPiece> pieces;
};
