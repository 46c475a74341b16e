// Playback of one course record on a board: loading its snapshot, the cursor over its lines, one
// event forward, one event back and seeking. The study room adds timer, slider and buttons.
#pragma once

#include <cstddef>

#include "core/records/CourseRecord.h"
#include "core/records/RecordInterpreter.h"

class BoardPanel;

class RecordPlayer {
public:
    RecordPlayer(BoardPanel& board, RecordChatSink& sink) : m_board(board), m_sink(sink) {}

    // Takes the record's lines and shows its snapshot on the main list without judging or chat;
    // cursor 0, clock from the first stamp. A text that is not a course record empties the lines,
    // leaves the board alone and gives false. Analysis mode is the caller's to switch off.
    bool Load(CourseRecord record);

    const CourseRecord& Record() const { return m_record; }
    std::size_t LineCount() const { return m_record.LineCount(); }
    // Index of the next event line to play, 0..line count.
    std::size_t Cursor() const { return m_cursor; }
    // The stamp of the event last played or replayed.
    const RecordClock& Clock() const { return m_clock; }

    // Plays the event at the cursor. True when the cursor has reached the end (time to pause).
    bool StepForward();
    // Undoes one event by replaying from the start; marks stay as they are. True when the
    // cursor is at the start (time to pause).
    bool StepBack();
    // Moves to the event at or before `line`, rebuilding the position and its marks silently.
    // False, with nothing done, when that event is the one at the cursor (or there is no record).
    bool SeekTo(std::size_t line);

    // Writes to `sink` the chat that playing from the start up to the cursor writes, result
    // lines included, and nothing else: no sounds, and the board is not touched. After a seek the
    // chat display can then show exactly the lines up to the new position.
    void WriteChatUpToCursor(RecordChatSink& sink) const;
    // The stamp of the record's last event: the clock once it has played to the end.
    RecordClock LastClock() const;

    // The lesson's time as the record tells it, counted from its first stamp: how far the
    // played events reach, and how long the whole record lasts. A record that runs past
    // midnight counts on into the next day.
    int ElapsedSeconds() const;
    int LengthSeconds() const;
    // The record's time between the event last played and the one StepForward plays next, and
    // the one StepBack goes back past; 0 at either end.
    int SecondsToNext() const;
    int SecondsBack() const;

private:
    // Replays the events from line `from` up to `to` (at least the one at `from`).
    void Replay(std::size_t from, std::size_t to, bool withMarks);
    // The main list's position onto the referee, jump field, board and move control.
    void ShowPosition();

    BoardPanel& m_board;
    RecordChatSink& m_sink;
    CourseRecord m_record;
    std::size_t m_cursor = 0;
    RecordClock m_clock;
};
