// The board events' effects and action lines, shared by rooms and records.
#include "core/records/BoardEvents.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ActionTextsGbk.h"
#include "core/board/BoardPanel.h"

namespace {

using namespace FromServer;

constexpr std::uint32_t kActionRgb = 0xC000C0;
constexpr std::string_view kDash = " - ";

template <class... Args>
std::string Format(std::string_view format, Args... args) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, std::string(format).c_str(), args...);
    return buffer;
}

// The row number people read from a row letter ("A" is row 1, at the bottom).
int RowNumberOf(char rowLetter) { return rowLetter - 'A' + 1; }

// The sender's name, " - " and the action's pieces, the last ending the line.
void ActionLine(ChatSink& sink, const std::string& name,
                std::initializer_list<std::string> action) {
    sink.AppendChatPiece({name, kActionRgb, false, false, false});
    sink.AppendChatPiece({std::string(kDash), kActionRgb, false, false, false});
    std::size_t i = 0;
    for (const std::string& piece : action) {
        sink.AppendChatPiece({piece, kActionRgb, false, false, ++i == action.size()});
    }
}

// A mark of the shared game's shown move is set and drawn at once; any other (another move, or
// analysis on) is kept in the main list for later.
void ApplyMark(BoardPanel& board, std::string_view record) {
    if (!board.Analysis() && TextToInt(record.substr(0, 3)) == board.MainList().m_current) {
        board.SetMark(record);
    } else {
        board.StoreMark(record);
    }
}

struct Apply {
    BoardPanel& board;
    ChatSink& sink;

    void operator()(const WholeBoard& e) const {
        board.RebuildQuietly([&] {
            board.ClearBoard();
            for (const std::string& code : e.moves) board.AddMove(code);
            if (e.shown != e.total) board.JumpTo(e.shown);
            // The marks are read once the shown move is reached: with all stones on the board,
            // a mark on a point that a later stone covers would be refused and lost.
            for (const std::string& mark : e.marks) ApplyMark(board, mark);
        });
    }

    void operator()(const GameLoaded& e) const {
        board.RebuildQuietly([&] {
            if (board.Analysis()) {
                board.RestartSharedGameUnseen();  // its marks stay for later
                for (const std::string& code : e.moves) board.AppendMainMove(code);
            } else {
                board.ClearBoard();
                for (const std::string& code : e.moves) board.AddMove(code);
            }
        });
        ActionLine(sink, e.name, {Format(ActionTexts::kLoaded, e.count)});
    }

    void operator()(const MovePlayed& e) const {
        if (board.Analysis()) {
            board.AppendMainMove(e.move, true);
        } else {
            board.AddMove(e.move);
        }
        const std::string_view colour =
            e.move[0] == '0' ? ActionTexts::kBlackStone : ActionTexts::kWhiteStone;
        ActionLine(sink, e.name,
                   {std::string(colour) + Format("%c%d", e.move[1], RowNumberOf(e.move[2]))});
    }

    void operator()(const BoardStep& e) const {
        const int total = board.MainList().m_total;
        const int current = board.MainList().m_current;
        const bool unseen = board.Analysis();
        std::string_view text;
        switch (e.code) {
            case MessageCode::StepBack:
                unseen ? board.ShowSharedMoveUnseen(current - 1) : board.GoBack();
                text = ActionTexts::kBack;
                break;
            case MessageCode::StepForward:
                unseen ? board.ShowSharedMoveUnseen(current + 1) : board.GoForward();
                text = ActionTexts::kForward;
                break;
            case MessageCode::GoToFirstMove:
                unseen ? board.ShowSharedMoveUnseen(1) : board.GoFirst();
                text = ActionTexts::kFirst;
                break;
            case MessageCode::GoToLastMove:
                unseen ? board.ShowSharedMoveUnseen(total) : board.GoLast();
                text = ActionTexts::kLast;
                break;
            case MessageCode::ClearBoard:
                unseen ? board.RestartSharedGameUnseen() : board.ClearBoard();
                text = ActionTexts::kClear;
                break;
            default:
                return;
        }
        ActionLine(sink, e.name, {std::string(text)});
    }

    void operator()(const JumpedTo& e) const {
        board.Analysis() ? board.ShowSharedMoveUnseen(e.number) : board.JumpTo(e.number);
        ActionLine(sink, e.name,
                   {std::string(ActionTexts::kJumpHead), std::to_string(e.number),
                    std::string(ActionTexts::kJumpTail)});
    }

    void operator()(const MarkSet& e) const {
        ApplyMark(board, e.mark);
        const char column = e.mark[3];
        const int row = RowNumberOf(e.mark[4]);
        const char letter = e.mark[5];
        ActionLine(sink, e.name,
                   {letter == ' ' ? Format(ActionTexts::kUnmark, column, row)
                                  : Format(ActionTexts::kMark, column, row, letter)});
    }
};

}  // namespace

void ApplyBoardEvent(BoardPanel& board, const BoardEvent& event, ChatSink& actions) {
    std::visit(Apply{board, actions}, event);
}
