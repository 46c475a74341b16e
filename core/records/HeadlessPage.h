// A page without a window for playing boards and course records where nothing is shown: the
// command-line tool and the benchmarks. Repaints, sounds and chat lines go nowhere.
#pragma once

#include "core/board/BoardHost.h"
#include "core/records/RecordInterpreter.h"

class HeadlessPage : public BoardHost, public RecordChatSink {
public:
    void InvalidateCell(int, int) override {}
    void InvalidateBoard() override {}
    void InvalidateIndicator() override {}
    bool MoveSoundEnabled() const override { return false; }
    void PlayBoardSound(BoardSound) override {}
    void AppendChatPiece(const ChatPiece&) override {}
    void RefreshControls() override {}
    void ShowJumpNumber(int) override {}
    bool InfoSoundEnabled() const override { return false; }
    void PlaySound(std::string_view) override {}
};
