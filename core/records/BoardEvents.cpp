// The board events' effects and action lines, and the lesson lines shared by rooms and records.
#include "core/records/BoardEvents.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ChatTextsGbk.h"
#include "core/board/BoardPanel.h"

namespace {

using namespace FromServer;

constexpr std::uint32_t kActionRgb = 0xC000C0;
constexpr std::uint32_t kHeadingRgb = 0xC00000;
constexpr std::uint32_t kNamesRgb = 0x00007F;
constexpr std::uint32_t kChatFrameRgb = 0x0000FF;
constexpr std::uint32_t kAnswerRgb = 0x007F00;
constexpr std::uint32_t kAbsentRgb = 0x7F0000;
constexpr std::uint32_t kTeacherTextRgb = 0x7F00FF;
constexpr std::uint32_t kAdministratorTextRgb = 0xA52A2A;
constexpr std::uint32_t kPlainTextRgb = 0x000000;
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
        ActionLine(sink, e.name, {Format(ChatTexts::kLoaded, e.count)});
    }

    void operator()(const MovePlayed& e) const {
        if (board.Analysis()) {
            board.AppendMainMove(e.move, true);
        } else {
            board.AddMove(e.move);
        }
        const std::string_view colour =
            e.move[0] == '0' ? ChatTexts::kBlackStone : ChatTexts::kWhiteStone;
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
                text = ChatTexts::kBack;
                break;
            case MessageCode::StepForward:
                unseen ? board.ShowSharedMoveUnseen(current + 1) : board.GoForward();
                text = ChatTexts::kForward;
                break;
            case MessageCode::GoToFirstMove:
                unseen ? board.ShowSharedMoveUnseen(1) : board.GoFirst();
                text = ChatTexts::kFirst;
                break;
            case MessageCode::GoToLastMove:
                unseen ? board.ShowSharedMoveUnseen(total) : board.GoLast();
                text = ChatTexts::kLast;
                break;
            case MessageCode::ClearBoard:
                unseen ? board.RestartSharedGameUnseen() : board.ClearBoard();
                text = ChatTexts::kClear;
                break;
            default:
                return;
        }
        ActionLine(sink, e.name, {std::string(text)});
    }

    void operator()(const JumpedTo& e) const {
        board.Analysis() ? board.ShowSharedMoveUnseen(e.number) : board.JumpTo(e.number);
        ActionLine(sink, e.name,
                   {std::string(ChatTexts::kJumpHead), std::to_string(e.number),
                    std::string(ChatTexts::kJumpTail)});
    }

    void operator()(const MarkSet& e) const {
        ApplyMark(board, e.mark);
        const char column = e.mark[3];
        const int row = RowNumberOf(e.mark[4]);
        const char letter = e.mark[5];
        ActionLine(sink, e.name,
                   {letter == ' ' ? Format(ChatTexts::kUnmark, column, row)
                                  : Format(ChatTexts::kMark, column, row, letter)});
    }
};

// A heading, or the longer heading followed by the names on the same line.
void HeadingWithNames(ChatSink& chat, std::string_view alone, std::string_view withList,
                      std::string_view names) {
    if (names.empty()) {
        chat.AppendChatPiece({std::string(alone), kHeadingRgb, true, false, true});
        return;
    }
    chat.AppendChatPiece({std::string(withList), kHeadingRgb, true, false, false});
    chat.AppendChatPiece({std::string(names), kNamesRgb, false, false, true});
}

}  // namespace

void ApplyBoardEvent(BoardPanel& board, const BoardEvent& event, ChatSink& actions) {
    std::visit(Apply{board, actions}, event);
}

void ShowPublicChat(ChatSink& chat, std::string_view name, int level, std::string_view text) {
    const UserLevel sender = UserLevel::FromDigit(level);
    const std::uint32_t rgb = sender.IsTeacher()         ? kTeacherTextRgb
                              : sender.IsAdministrator() ? kAdministratorTextRgb
                                                         : kPlainTextRgb;
    chat.AppendChatPiece({"<", kChatFrameRgb, false, false, false});
    chat.AppendChatPiece({std::string(name), kChatFrameRgb, true, false, false});
    chat.AppendChatPiece({"> ", kChatFrameRgb, false, false, false});
    chat.AppendChatPiece({std::string(text), rgb, false, false, true});
}

void ShowLessonStarted(ChatSink& chat, std::string_view names) {
    HeadingWithNames(chat, ChatTexts::kLessonStarted, ChatTexts::kLessonStartedList, names);
}

void ShowLessonInProgress(ChatSink& chat) {
    chat.AppendChatPiece(
        {std::string(ChatTexts::kLessonInProgress), kHeadingRgb, true, false, true});
}

void ShowRollCallStarted(ChatSink& chat) {
    chat.AppendChatPiece(
        {std::string(ChatTexts::kRollCallStarted), kHeadingRgb, true, false, true});
}

void ShowRollCallAnswer(ChatSink& chat, std::string_view name) {
    chat.AppendChatPiece({"<" + std::string(name) + "> ", kChatFrameRgb, false, false, false});
    chat.AppendChatPiece({std::string(ChatTexts::kAnswerHere), kAnswerRgb, false, false, true});
}

void ShowAbsentTooLong(ChatSink& chat, std::string_view name) {
    chat.AppendChatPiece({std::string(name) + std::string(ChatTexts::kAbsentTooLong), kAbsentRgb,
                          false, false, true});
}

void ShowLessonEnded(ChatSink& chat, std::string_view names) {
    HeadingWithNames(chat, ChatTexts::kNoCredit, ChatTexts::kCreditList, names);
}

void ShowRollCallEnded(ChatSink& chat, std::string_view names) {
    if (!names.empty()) {
        HeadingWithNames(chat, {}, ChatTexts::kRollCallList, names);
        return;
    }
    chat.AppendChatPiece({std::string(ChatTexts::kRollCallEnded), kHeadingRgb, true, false, false});
    chat.AppendChatPiece({std::string(ChatTexts::kNobodyAnswered), kNamesRgb, false, false, true});
}
