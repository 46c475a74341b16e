// The board events' effects and action lines, and the lesson lines shared by rooms and records.
#include "records/BoardEvents.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ChatTextsGbk.h"
#include "board/BoardPanel.h"

namespace {

using namespace FromServer;

constexpr std::uint32_t kActionRgb = 0xC000C0;
constexpr std::uint32_t kHeadingRgb = 0xC00000;
constexpr std::uint32_t kNamesRgb = 0x00007F;
constexpr std::string_view kDash = " - ";

// The format is copied into a std::string because a string_view need not end in a null character.
// Arguments go through C varargs, so they must match the format and be plain values such as char
// or int. Results longer than 127 characters are cut off.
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
        // The last flag ends the line. For the three pieces of a jump, i becomes 1, 2 and 3, so
        // the flags are false, false, true. An empty list would leave the line open.
        sink.AppendChatPiece({piece, kActionRgb, false, false, ++i == action.size()});
    }
}

// A mark of the shared game's shown move is set and drawn at once; any other (another move, or
// analysis on) is kept in the main list for later.
void ApplyMark(BoardPanel& board, std::string_view record) {
    if (!board.m_analysis && TextToInt(record.substr(0, 3)) == board.m_mainList.m_current) {
        board.SetMark(record);
    } else {
        board.StoreMark(record);
    }
}

// The sound switch is off while a whole board is rebuilt; one move sound follows instead.
class SilentRebuild {
public:
    explicit SilentRebuild(BoardPanel& board) : m_board(board), m_soundOn(board.m_soundOn) {
        board.m_soundOn = false;
    }
    ~SilentRebuild() {
        m_board.m_soundOn = m_soundOn;
        m_board.PlayBoardSound(BoardSound::Move);
    }
    SilentRebuild(const SilentRebuild&) = delete;
    SilentRebuild& operator=(const SilentRebuild&) = delete;

private:
    BoardPanel& m_board;
    bool m_soundOn;
};

struct Apply {
    BoardPanel& board;
    ChatSink& sink;

    void operator()(const WholeBoard& e) const {
        const SilentRebuild silent(board);
        board.ClearBoard();
        for (const std::string& code : e.moves) board.AddMove(code);
        if (e.shown != e.total) board.JumpTo(e.shown);
        // The marks are read once the shown move is reached: with all stones on the board, a
        // mark on a point that a later stone covers would be refused and lost.
        for (const std::string& mark : e.marks) ApplyMark(board, mark);
    }

    void operator()(const GameLoaded& e) const {
        {
            const SilentRebuild silent(board);
            if (board.m_analysis) {
                // The shared game restarts unseen; its marks stay for later.
                board.m_mainList.m_total = 0;
                board.m_mainList.m_current = 0;
            } else {
                board.ClearBoard();
            }
            for (const std::string& code : e.moves) {
                if (board.m_analysis) {
                    board.AppendMainMove(code);
                } else {
                    board.AddMove(code);
                }
            }
        }
        ActionLine(sink, e.name, {Format(ChatTexts::kLoaded, e.count)});
    }

    void operator()(const MovePlayed& e) const {
        if (board.m_analysis) {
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
        MoveList& shared = board.m_mainList;
        const bool unseen = board.m_analysis;
        std::string_view text;
        switch (e.code) {
            case MessageCode::StepBack:
                if (unseen)
                    shared.m_current = std::max<int>(0, shared.m_current - 1);
                else
                    board.GoBack();
                text = ChatTexts::kBack;
                break;
            case MessageCode::StepForward:
                if (unseen)
                    shared.m_current = std::min<int>(shared.m_total, shared.m_current + 1);
                else
                    board.GoForward();
                text = ChatTexts::kForward;
                break;
            case MessageCode::GoToFirstMove:
                if (unseen)
                    shared.m_current = std::min<int>(1, shared.m_total);
                else
                    board.GoFirst();
                text = ChatTexts::kFirst;
                break;
            case MessageCode::GoToLastMove:
                if (unseen)
                    shared.m_current = shared.m_total;
                else
                    board.GoLast();
                text = ChatTexts::kLast;
                break;
            case MessageCode::ClearBoard:
                if (unseen)
                    shared.m_total = shared.m_current = 0;
                else
                    board.ClearBoard();
                text = ChatTexts::kClear;
                break;
            default:
                return;
        }
        ActionLine(sink, e.name, {std::string(text)});
    }

    void operator()(const JumpedTo& e) const {
        if (board.m_analysis) {
            board.m_mainList.m_current = std::min<int>(e.number, board.m_mainList.m_total);
        } else {
            board.JumpTo(e.number);
        }
        ActionLine(sink, e.name,
                   {std::string(ChatTexts::kJumpHead), std::to_string(e.number),
                    std::string(ChatTexts::kJumpTail)});
    }

    void operator()(const MarkSet& e) const {
        ApplyMark(board, e.mark);
        // The record must hold at least six characters. A space as the sixth removes the mark:
        // "012CD " is reported as an unmark at column C, row 4, and "012CDA" as a mark with the
        // letter A.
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
    // Without names the heading must end the line itself; with names it stays open so that they
    // follow it in their own colour.
    if (names.empty()) {
        chat.AppendChatPiece({std::string(alone), kHeadingRgb, true, false, true});
        return;
    }
    chat.AppendChatPiece({std::string(withList), kHeadingRgb, true, false, false});
    chat.AppendChatPiece({std::string(names), kNamesRgb, false, false, true});
}

}  // namespace

// std::visit needs an overload for every alternative of BoardEvent, so adding a kind of event
// without handling it in Apply does not compile.
void ApplyBoardEvent(BoardPanel& board, const BoardEvent& event, ChatSink& actions) {
    std::visit(Apply{board, actions}, event);
}

void ShowLessonEnded(ChatSink& chat, std::string_view names) {
    // An empty list means that nobody gets credit, which has a heading of its own.
    HeadingWithNames(chat, ChatTexts::kNoCredit, ChatTexts::kCreditList, names);
}

void ShowRollCallEnded(ChatSink& chat, std::string_view names) {
    if (!names.empty()) {
        // The first heading can be empty because it is used only when there are no names, and that
        // case is handled below.
        HeadingWithNames(chat, {}, ChatTexts::kRollCallList, names);
        return;
    }
    // HeadingWithNames would end the line after a lone heading. Here a second piece in the names'
    // colour follows on the same line, so the two are written directly.
    chat.AppendChatPiece({std::string(ChatTexts::kRollCallEnded), kHeadingRgb, true, false, false});
    chat.AppendChatPiece({std::string(ChatTexts::kNobodyAnswered), kNamesRgb, false, false, true});
}
