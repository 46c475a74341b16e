// The course-record interpreter shared by the study room and the recording room: one event applied
// to a board with its chat line, and the silent replay on a move list that seeking uses.
#pragma once

#include <string_view>

#include "core/board/BoardHost.h"
#include "core/records/BoardEvents.h"

class BoardPanel;
struct MoveList;

// Where playback writes its chat lines and end-of-lesson sounds; the board's own output goes
// through its BoardHost.
class RecordChatSink : public ChatSink {
public:
    // The live "InfoSound" setting; the sounds also need the page's own sound box.
    virtual bool InfoSoundEnabled() const = 0;
    // Plays a file below the application folder ("Sound\\End.wav") without waiting.
    virtual void PlaySound(std::string_view file) = 0;
};

// Applies one event (stamp and message, continuation lines joined with CR LF) to `board` and
// writes its chat line. Malformed events and codes playback does not know change nothing.
void ApplyRecordEvent(BoardPanel& board, RecordChatSink& sink, std::string_view event);

// Replays one event on `list` without chat, sounds or drawing. The counters follow the board
// operations (a step that cannot move does not move); marks change only `withMarks`, by the same
// rules the board applies them with.
void QuickReplay(MoveList& list, std::string_view event, bool withMarks);
