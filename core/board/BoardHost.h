// What a board needs from the page that shows it: repaint requests, board sounds, chat pieces
// and control refreshes. The page implements it with its widgets, a test with a recorder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The three board sounds; the page maps them to its sound files.
enum class BoardSound { Move, Back, Next };

// One piece of a chat line: GBK text, colour 0xRRGGBB and format.
struct ChatPiece {
    std::string text;
    std::uint32_t rgb = 0;
    bool bold = false;
    bool italic = false;
    bool endOfLine = false;
    bool operator==(const ChatPiece&) const = default;
};

class BoardHost {
public:
    virtual ~BoardHost() = default;
    // Repaint (with erase) the cell square of point (x, y), 1..15 each.
    virtual void InvalidateCell(int x, int y) = 0;
    // Repaint (with erase) the whole board square.
    virtual void InvalidateBoard() = 0;
    // Repaint the four circles of the move-control indicator.
    virtual void InvalidateIndicator() = 0;
    // The live "MoveSound" setting; board sounds also need the page's own sound box.
    virtual bool MoveSoundEnabled() const = 0;
    // Play without waiting; a new sound cuts off the previous one.
    virtual void PlayBoardSound(BoardSound sound) = 0;
    virtual void AppendChatPiece(const ChatPiece& piece) = 0;
    // Re-enable the page's controls after a board change.
    virtual void RefreshControls() = 0;
    // Replace the jump field's text with `number` ("%d"), caret at the end.
    virtual void ShowJumpNumber(int number) = 0;
};
