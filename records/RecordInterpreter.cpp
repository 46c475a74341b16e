// What each course-record message does to a board and its chat, and the silent replay of the
// same messages on a move list.
#include "records/RecordInterpreter.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardPanel.h"
#include "board/MoveCode.h"
#include "net/ProtocolMessage.h"
#include "records/CourseRecord.h"

namespace {

constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kTeacherText = 0x7F00FF;
constexpr std::uint32_t kAdministratorText = 0xA52A2A;
constexpr std::string_view kEndSound = "Sound\\End.wav";
constexpr std::string_view kSystemSound = "Sound\\System.wav";

constexpr std::size_t kFieldsAt = 17;  // after the stamp, the code and the two-digit room

// Reads exactly three digits, so "045" gives 45 and a good result lies in 0 to 999. A text that
// ends too soon or holds another character gives -1, which callers test for as a negative number.
int ThreeDigitsAt(std::string_view text, std::size_t at) {
    if (text.size() < at + 3) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 3; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The sender of an event: the brace value, empty without one.
std::string SenderOf(std::string_view event) {
    return FindField(event, '{', '}').value_or(std::string());
}

// The board event of a record line, with the record's own checks: a move's letters, a jump's
// three digits up to 225, a whole mark record, a load string's digits and all its moves.
std::optional<FromServer::BoardEvent> DecodeRecordBoardEvent(MessageCode code,
                                                             std::string_view event) {
    using namespace FromServer;
    // A line that fails its check gives nullopt, and both ApplyRecordEvent and QuickReplay then
    // pass over it whole.
    switch (code) {
        case MessageCode::LoadGame: {
            if (!FindField(event, '{', '}') || !FindField(event, '(', ')')) return std::nullopt;
            const std::size_t at = FindDelimiter(event, ')') + 1;
            const int count = ThreeDigitsAt(event, at);
            // The count is followed by three characters a move: a count of 2 needs 3 + 6 = 9
            // characters from here. This test keeps each substr below in range; characters after
            // the last move are ignored.
            if (count < 0 || event.size() < at + 3 + 3 * static_cast<std::size_t>(count)) {
                return std::nullopt;
            }
            GameLoaded loaded{0, SenderOf(event), count, {}};
            for (int k = 0; k < count; ++k) {
                // Codes are copied unparsed; in the replay, AppendMove passes over one that does
                // not parse.
                loaded.moves.emplace_back(event.substr(at + 3 + 3 * k, 3));
            }
            return loaded;
        }
        case MessageCode::PlayMove: {
            if (event.size() < kFieldsAt + 3) return std::nullopt;
            const std::string_view move = event.substr(kFieldsAt, 3);
            // ApplyBoardEvent reads the colour, column and row of the move by index, so a code
            // that does not parse has to stop here.
            if (!ParseMoveCode(move)) return std::nullopt;
            return MovePlayed{0, std::string(move), SenderOf(event)};
        }
        case MessageCode::StepBack:
        case MessageCode::StepForward:
        case MessageCode::GoToFirstMove:
        case MessageCode::GoToLastMove:
        case MessageCode::ClearBoard:
            return BoardStep{code, 0, SenderOf(event)};
        case MessageCode::JumpToMove: {
            const int number = ThreeDigitsAt(event, kFieldsAt);
            if (number < 0 || number > kMaxMoves) return std::nullopt;
            return JumpedTo{0, number, SenderOf(event)};
        }
        case MessageCode::SetMark: {
            if (event.size() < kFieldsAt + 6) return std::nullopt;
            // Six characters: a three-digit move number, the column, the row letter and the mark
            // letter, where a space stands for taking the mark away.
            const std::string_view record = event.substr(kFieldsAt, 6);
            if (!ParseMarkRecord(record)) return std::nullopt;
            return MarkSet{0, std::string(record), SenderOf(event)};
        }
        default:
            return std::nullopt;
    }
}

// --- Move-list rules, the same as the board operations apply them. ---

void AppendMove(MoveList& list, std::string_view code, bool withMarks) {
    const std::optional<BoardMove> move = ParseMoveCode(code);
    if (!move || !list.AppendAtCurrent(*move)) return;
    // Marks go by move number, so one left under this number by a replaced move would otherwise
    // turn up on the new one.
    if (withMarks) list.RemoveMarksOf(list.m_current);
}

void Jump(MoveList& list, int number) {
    if (list.m_total == 0) return;
    // Keeps the position between 1 and the total: with 30 moves, 0 goes to 1 and 45 goes to 30. An
    // empty list has returned above, as it has no move 1.
    list.m_current = number <= 1 ? 1 : std::min(number, static_cast<int>(list.m_total));
}

// The silent replay of a board event on the shared game, as the board applies it.
struct Replay {
    MoveList& list;
    // When false, the steps below neither set, store nor clear marks; just the moves and the shown
    // position follow the record.
    bool withMarks;

    // DecodeRecordBoardEvent does not produce this event, but std::visit needs an overload for
    // every alternative.
    void operator()(const FromServer::WholeBoard&) const {}
    void operator()(const FromServer::GameLoaded& e) const {
        list.m_total = list.m_current = 0;
        for (const std::string& code : e.moves) AppendMove(list, code, false);
        // Clears the earlier game's marks in one go, which is why the appends above need not
        // remove them move by move.
        if (withMarks) list.m_marks.clear();
    }
    void operator()(const FromServer::MovePlayed& e) const { AppendMove(list, e.move, withMarks); }
    void operator()(const FromServer::BoardStep& e) const {
        switch (e.code) {
            case MessageCode::StepBack:
                // Stepping back stops at move 1; position 0 is left to an empty list.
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

// --- Chat lines. ---

class ChatLine {
public:
    explicit ChatLine(RecordChatSink& sink) : m_sink(sink) {}
    ChatLine& Add(std::string_view text, std::uint32_t rgb, bool bold = false) {
        m_sink.AppendChatPiece({std::string(text), rgb, bold, false, false});
        return *this;
    }
    // Sends the piece that closes the line. A chain of Add calls has to finish with it, or the
    // next message would run on in the same line.
    void End(std::string_view text, std::uint32_t rgb, bool bold = false) {
        m_sink.AppendChatPiece({std::string(text), rgb, bold, false, true});
    }

private:
    RecordChatSink& m_sink;
};

void ApplySnapshot(BoardPanel& board, std::string_view event) {
    const std::optional<RecordSnapshot> snapshot = ParseSnapshot(event);
    // Parsing comes before ClearBoard, so an unreadable snapshot leaves the board as it was.
    if (!snapshot) return;
    board.ClearBoard();
    for (const std::string& code : snapshot->moves) board.AddMove(code);
    // Marks of earlier moves may lie on points that later moves cover; placing them with every
    // stone shown would lose them, so they are stored as loading a record stores them.
    board.LoadMarks(snapshot->marks);
    // Adding the moves leaves the last one shown, so a jump is needed just when the lesson stood
    // elsewhere, such as at move 20 of 50.
    if (snapshot->total != snapshot->current) board.JumpTo(snapshot->current);
    board.RedrawBoard();  // the stored marks are drawn by no other step
}

void ApplyChat(RecordChatSink& sink, std::string_view event) {
    const std::size_t open = FindDelimiter(event, '<', 15);
    const std::size_t close = FindDelimiter(event, '>', 15);
    // Without both brackets in this order there is no level to read, and a reversed pair would
    // make the unsigned length below wrap round. Such a message is dropped.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    const int level = TextToInt(event.substr(open + 1, close - open - 1));
    const std::uint32_t colour = level == 4   ? kTeacherText
                                 : level == 5 ? kAdministratorText
                                              : kBlack;
    // A sender Li with "<4>Hello" comes out as "<Li> Hello": the name in bold blue, the text in
    // the colour of level 4. The level itself is not shown.
    ChatLine(sink)
        .Add("<", kBlue)
        .Add(SenderOf(event), kBlue, true)
        .Add("> ", kBlue)
        .End(event.substr(close + 1), colour);
}

void PlayInfoSound(const BoardPanel& board, RecordChatSink& sink, std::string_view file) {
    // Both switches must be on: the board's own and the information sound setting behind the sink.
    if (board.SoundOn() && sink.InfoSoundEnabled()) sink.PlaySound(file);
}

}  // namespace

void ApplyRecordEvent(BoardPanel& board, RecordChatSink& sink, std::string_view event) {
    const std::optional<MessageCode> kind = EventCode(event);
    if (!kind) return;
    switch (*kind) {
        case MessageCode::StartLesson:
            ApplySnapshot(board, event);
            break;
        case MessageCode::PublicChat:
            ApplyChat(sink, event);
            break;
        case MessageCode::EndLesson:
            // The names start at 15, two places before kFieldsAt. An empty rest is valid and picks
            // the heading without a list.
            ShowLessonEnded(sink, event.substr(15));
            PlayInfoSound(board, sink, kEndSound);
            break;
        case MessageCode::RollCallEnded:
            ShowRollCallEnded(sink, event.substr(15));
            PlayInfoSound(board, sink, kSystemSound);
            break;
        default:
            // Codes without a case above and without a board event end here with no effect.
            if (const auto decoded = DecodeRecordBoardEvent(*kind, event)) {
                ApplyBoardEvent(board, *decoded, sink);
            }
            break;
    }
}

// Uses the same decoding as ApplyRecordEvent but touches just the list, with no drawing, chat or
// sound. Chat, lesson-end and roll-call lines decode to nothing and change nothing.
void QuickReplay(MoveList& list, std::string_view event, bool withMarks) {
    const std::optional<MessageCode> kind = EventCode(event);
    if (!kind) return;
    if (*kind == MessageCode::StartLesson) {
        const std::optional<RecordSnapshot> snapshot = ParseSnapshot(event);
        if (!snapshot) return;
        list.m_total = list.m_current = 0;
        if (withMarks) list.m_marks.clear();
        for (const std::string& code : snapshot->moves) AppendMove(list, code, false);
        if (withMarks) {
            for (const std::string& mark : snapshot->marks) list.StoreMark(mark);
        }
        // Has to follow the last append: AppendMove adds at the current move, so going back sooner
        // would put later moves in the wrong place.
        if (snapshot->total != snapshot->current) Jump(list, snapshot->current);
        return;
    }
    if (const auto decoded = DecodeRecordBoardEvent(*kind, event)) {
        std::visit(Replay{list, withMarks}, *decoded);
    }
}
