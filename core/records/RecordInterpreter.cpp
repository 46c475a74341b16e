// What each course-record message does to a board and its chat, and the silent replay of the
// same messages on a move list.
#include "core/records/RecordInterpreter.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/board/BoardPanel.h"
#include "core/board/MoveCode.h"
#include "core/chat/ChatLines.h"
#include "core/protocol/ProtocolMessage.h"
#include "core/records/CourseRecord.h"
#include "core/records/RecordMessages.h"

namespace {

constexpr std::string_view kEndSound = "Sound\\End.wav";
constexpr std::string_view kSystemSound = "Sound\\System.wav";

// --- Move-list rules, the same as the board operations apply them. ---

void AppendMove(MoveList& list, std::string_view code, bool withMarks) {
    const std::optional<BoardMove> move = ParseMoveCode(code);
    if (!move || !list.AppendAtCurrent(*move)) return;
    if (withMarks) list.RemoveMarksOf(list.m_current);
}

void Jump(MoveList& list, int number) {
    if (list.m_total == 0) return;
    list.m_current = number <= 1 ? 1 : std::min(number, static_cast<int>(list.m_total));
}

// The silent replay of a board event on the shared game, as the board applies it.
struct ReplayBoard {
    MoveList& list;
    bool withMarks;

    void operator()(const FromServer::WholeBoard&) const {}
    void operator()(const FromServer::GameLoaded& e) const {
        list.m_total = list.m_current = 0;
        for (const std::string& code : e.moves) AppendMove(list, code, false);
        if (withMarks) list.m_marks.clear();
    }
    void operator()(const FromServer::MovePlayed& e) const { AppendMove(list, e.move, withMarks); }
    void operator()(const FromServer::BoardStep& e) const {
        switch (e.code) {
            case MessageCode::StepBack:
                if (list.m_current >= 2) list.m_current -= 1;
                break;
            case MessageCode::StepForward:
                if (list.m_current < list.m_total) list.m_current += 1;
                break;
            case MessageCode::GoToFirstMove:
                Jump(list, 1);
                break;
            case MessageCode::GoToLastMove:
                Jump(list, list.m_total);
                break;
            case MessageCode::ClearBoard:
                list.m_total = list.m_current = 0;
                if (withMarks) list.m_marks.clear();
                break;
            default:
                break;
        }
    }
    void operator()(const FromServer::JumpedTo& e) const { Jump(list, e.number); }
    void operator()(const FromServer::MarkSet& e) const {
        if (!withMarks) return;
        // The shown move's mark is set; another move's is kept, as the board does.
        if (TextToInt(std::string_view(e.mark).substr(0, 3)) == list.m_current) {
            list.SetMark(e.mark);
        } else {
            list.StoreMark(e.mark);
        }
    }
};

struct Replay {
    MoveList& list;
    bool withMarks;

    void operator()(const RecordSnapshot& snapshot) const {
        list.m_total = list.m_current = 0;
        if (withMarks) list.m_marks.clear();
        for (const std::string& code : snapshot.moves) AppendMove(list, code, false);
        if (withMarks) {
            for (const std::string& mark : snapshot.marks) list.StoreMark(mark);
        }
        if (snapshot.total != snapshot.current) Jump(list, snapshot.current);
    }
    void operator()(const FromServer::BoardEvent& event) const {
        std::visit(ReplayBoard{list, withMarks}, event);
    }
    void operator()(const RecordChat&) const {}
    void operator()(const RecordLessonEnded&) const {}
    void operator()(const RecordRollCallEnded&) const {}
};

struct Apply {
    BoardPanel& board;
    RecordChatSink& sink;

    void operator()(const RecordSnapshot& snapshot) const {
        board.ClearBoard();
        for (const std::string& code : snapshot.moves) board.AddMove(code);
        // Marks of earlier moves may lie on points that later moves cover; placing them with
        // every stone shown would lose them, so they are stored as loading a record stores them.
        board.LoadMarks(snapshot.marks);
        if (snapshot.total != snapshot.current) board.JumpTo(snapshot.current);
        board.RedrawBoard();  // the stored marks are drawn by no other step
    }
    void operator()(const FromServer::BoardEvent& event) const {
        ApplyBoardEvent(board, event, sink);
    }
    void operator()(const RecordChat& chat) const {
        ShowPublicChat(sink, chat.name, chat.level, chat.text);
    }
    void operator()(const RecordLessonEnded& e) const {
        ShowLessonEnded(sink, e.names);
        PlayInfoSound(kEndSound);
    }
    void operator()(const RecordRollCallEnded& e) const {
        ShowRollCallEnded(sink, e.names);
        PlayInfoSound(kSystemSound);
    }
    void PlayInfoSound(std::string_view file) const {
        if (board.SoundOn() && sink.InfoSoundEnabled()) sink.PlaySound(file);
    }
};

}  // namespace

void ApplyRecordEvent(BoardPanel& board, RecordChatSink& sink, std::string_view event) {
    if (const auto message = DecodeRecordEvent(event)) std::visit(Apply{board, sink}, *message);
}

void QuickReplay(MoveList& list, std::string_view event, bool withMarks) {
    if (const auto message = DecodeRecordEvent(event)) {
        std::visit(Replay{list, withMarks}, *message);
    }
}
