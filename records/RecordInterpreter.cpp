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

constexpr std::uint32_t kPurple = 0xC000C0;
constexpr std::uint32_t kRed = 0xC00000;
constexpr std::uint32_t kNavy = 0x00007F;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kTeacherText = 0x7F00FF;
constexpr std::uint32_t kAdministratorText = 0xA52A2A;

// Chat texts in GBK.
constexpr std::string_view kDash = " - ";
constexpr std::string_view kLoadedFormat = "\xB5\xF7\xC8\xEB%d\xCA\xD6\xC6\xE5";  // 调入%d手棋
constexpr std::string_view kBlackWord = "\xBA\xDA";                               // 黑
constexpr std::string_view kWhiteWord = "\xB0\xD7";                               // 白
constexpr std::string_view kBackText = "\xBB\xD8\xCD\xCB";                        // 回退
constexpr std::string_view kForwardText = "\xC7\xB0\xBD\xF8";                     // 前进
constexpr std::string_view kFirstText = "\xBB\xD8\xB5\xDA\xD2\xBB\xCA\xD6";       // 回第一手
constexpr std::string_view kLastText = "\xB5\xBD\xD7\xEE\xBA\xF3\xD2\xBB\xCA\xD6";  // 到最后一手
constexpr std::string_view kClearText = "\xC7\xE5\xBF\xD5\xC6\xE5\xC5\xCC";         // 清空棋盘
constexpr std::string_view kJumpFormat =
    "\xCC\xF8\xD7\xAA\xB5\xBD\xB5\xDA%d\xCA\xD6";  // 跳转到第%d手
constexpr std::string_view kUnmarkFormat =
    "\xC8\xA1\xCF\xFB\xB1\xEA\xBC\xC7 %c%d";                           // 取消标记 %C%d
constexpr std::string_view kMarkFormat = "\xB1\xEA\xBC\xC7 %c%d(%c)";  // 标记 %C%d(%C)
// 获得本次课程学分的学生名单如下：
constexpr std::string_view kCreditList =
    "\xBB\xF1\xB5\xC3\xB1\xBE\xB4\xCE\xBF\xCE\xB3\xCC\xD1\xA7\xB7\xD6\xB5\xC4\xD1\xA7\xC9\xFA\xC3"
    "\xFB\xB5\xA5\xC8\xE7\xCF\xC2\xA3\xBA";
// 没有人获得今天上课学分。
constexpr std::string_view kNoCredit =
    "\xC3\xBB\xD3\xD0\xC8\xCB\xBB\xF1\xB5\xC3\xBD\xF1\xCC\xEC\xC9\xCF\xBF\xCE\xD1\xA7\xB7\xD6\xA1"
    "\xA3";
// 点名结束，以下学生答到：
constexpr std::string_view kRollCallList =
    "\xB5\xE3\xC3\xFB\xBD\xE1\xCA\xF8\xA3\xAC\xD2\xD4\xCF\xC2\xD1\xA7\xC9\xFA\xB4\xF0\xB5\xBD\xA3"
    "\xBA";
constexpr std::string_view kRollCallEnded =
    "\xB5\xE3\xC3\xFB\xBD\xE1\xCA\xF8\xA3\xAC";  // 点名结束，
constexpr std::string_view kNobodyAnswered =
    "\xC3\xBB\xD3\xD0\xC8\xCB\xB4\xF0\xB5\xBD\xA1\xA3";  // 没有人答到。
constexpr std::string_view kEndSound = "Sound\\End.wav";
constexpr std::string_view kSystemSound = "Sound\\System.wav";

constexpr std::size_t kFieldsAt = 17;  // after the stamp, the code and the two-digit room

template <class... Args>
std::string Format(std::string_view format, Args... args) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, std::string(format).c_str(), args...);
    return buffer;
}

int ThreeDigitsAt(std::string_view text, std::size_t at) {
    if (text.size() < at + 3) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 3; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The six-byte mark record of a [212] event, when valid.
std::optional<std::string_view> MarkField(std::string_view event) {
    if (event.size() < kFieldsAt + 6) return std::nullopt;
    const std::string_view record = event.substr(kFieldsAt, 6);
    if (!ParseMarkRecord(record)) return std::nullopt;
    return record;
}

std::optional<std::string_view> MoveField(std::string_view event) {
    if (event.size() < kFieldsAt + 3) return std::nullopt;
    const std::string_view code = event.substr(kFieldsAt, 3);
    if (!ParseMoveCode(code)) return std::nullopt;
    return code;
}

std::optional<int> JumpField(std::string_view event) {
    const int number = ThreeDigitsAt(event, kFieldsAt);
    if (number < 0 || number > kMaxMoves) return std::nullopt;
    return number;
}

// The move codes of a [201] event's load string; nullopt when the event fails its checks.
std::optional<std::vector<std::string_view>> LoadedMoves(std::string_view event) {
    if (!FindField(event, '{', '}') || !FindField(event, '(', ')')) return std::nullopt;
    const std::size_t at = FindDelimiter(event, ')') + 1;
    const int count = ThreeDigitsAt(event, at);
    if (count < 0 || event.size() < at + 3 + 3 * static_cast<std::size_t>(count)) {
        return std::nullopt;
    }
    std::vector<std::string_view> codes;
    for (int k = 0; k < count; ++k) codes.push_back(event.substr(at + 3 + 3 * k, 3));
    return codes;
}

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

// --- Chat lines. ---

class ChatLine {
public:
    explicit ChatLine(RecordChatSink& sink) : m_sink(sink) {}
    ChatLine& Add(std::string_view text, std::uint32_t rgb, bool bold = false) {
        m_sink.AppendChatPiece({std::string(text), rgb, bold, false, false});
        return *this;
    }
    void End(std::string_view text, std::uint32_t rgb, bool bold = false) {
        m_sink.AppendChatPiece({std::string(text), rgb, bold, false, true});
    }

private:
    RecordChatSink& m_sink;
};

// "name - action", all purple.
void ActionLine(RecordChatSink& sink, std::string_view event, std::string_view action) {
    const std::string name = FindField(event, '{', '}').value_or(std::string());
    ChatLine(sink).Add(name, kPurple).Add(kDash, kPurple).End(action, kPurple);
}

void ApplySnapshot(BoardPanel& board, std::string_view event) {
    const std::optional<RecordSnapshot> snapshot = ParseSnapshot(event);
    if (!snapshot) return;
    board.ClearBoard();
    for (const std::string& code : snapshot->moves) board.AddMove(code);
    // Marks of earlier moves may lie on points that later moves cover; placing them with every
    // stone shown would lose them, so they are stored as loading a record stores them.
    for (const std::string& mark : snapshot->marks) board.ActiveList().StoreMark(mark);
    if (snapshot->total != snapshot->current) board.JumpTo(snapshot->current);
    board.RedrawBoard();  // the stored marks are drawn by no other step
}

void ApplyChat(RecordChatSink& sink, std::string_view event) {
    const std::size_t open = FindDelimiter(event, '<', 15);
    const std::size_t close = FindDelimiter(event, '>', 15);
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return;
    const int level = TextToInt(event.substr(open + 1, close - open - 1));
    const std::uint32_t colour = level == 4   ? kTeacherText
                                 : level == 5 ? kAdministratorText
                                              : kBlack;
    const std::string name = FindField(event, '{', '}').value_or(std::string());
    ChatLine(sink)
        .Add("<", kBlue)
        .Add(name, kBlue, true)
        .Add("> ", kBlue)
        .End(event.substr(close + 1), colour);
}

void PlayInfoSound(const BoardPanel& board, RecordChatSink& sink, std::string_view file) {
    if (board.m_soundOn && sink.InfoSoundEnabled()) sink.PlaySound(file);
}

}  // namespace

void ApplyRecordEvent(BoardPanel& board, RecordChatSink& sink, std::string_view event) {
    const std::optional<MessageCode> kind = EventCode(event);
    if (!kind) return;
    switch (*kind) {
        case MessageCode::StartLesson:
            ApplySnapshot(board, event);
            break;
        case MessageCode::LoadGame: {
            const auto codes = LoadedMoves(event);
            if (!codes) return;
            std::string joined;
            for (std::string_view code : *codes) joined += code;
            board.LoadGame(MakeLoadString(static_cast<int>(codes->size()), joined));
            board.m_mainList.m_marks.clear();
            ActionLine(sink, event, Format(kLoadedFormat, static_cast<int>(codes->size())));
            break;
        }
        case MessageCode::PlayMove: {
            const auto code = MoveField(event);
            if (!code) return;
            board.AddMove(*code);
            const BoardMove move = *ParseMoveCode(*code);
            ActionLine(sink, event,
                       std::string(move.colour == 0 ? kBlackWord : kWhiteWord) +
                           Format("%c%d", (*code)[1], RowNumber(move.y)));
            break;
        }
        case MessageCode::StepBack:
            board.GoBack();
            ActionLine(sink, event, kBackText);
            break;
        case MessageCode::StepForward:
            board.GoForward();
            ActionLine(sink, event, kForwardText);
            break;
        case MessageCode::GoToFirstMove:
            board.GoFirst();
            ActionLine(sink, event, kFirstText);
            break;
        case MessageCode::GoToLastMove:
            board.GoLast();
            ActionLine(sink, event, kLastText);
            break;
        case MessageCode::ClearBoard:
            board.ClearBoard();
            ActionLine(sink, event, kClearText);
            break;
        case MessageCode::JumpToMove: {
            const auto number = JumpField(event);
            if (!number) return;
            board.JumpTo(*number);
            ActionLine(sink, event, Format(kJumpFormat, *number));
            break;
        }
        case MessageCode::SetMark: {
            const auto record = MarkField(event);
            if (!record) return;
            board.SetMark(*record);
            const MarkRecord mark = *ParseMarkRecord(*record);
            const char column = (*record)[3];
            ActionLine(sink, event,
                       mark.letter == ' '
                           ? Format(kUnmarkFormat, column, RowNumber(mark.y))
                           : Format(kMarkFormat, column, RowNumber(mark.y), mark.letter));
            break;
        }
        case MessageCode::PublicChat:
            ApplyChat(sink, event);
            break;
        case MessageCode::EndLesson: {
            const std::string_view list = event.substr(15);
            if (list.empty()) {
                ChatLine(sink).End(kNoCredit, kRed, true);
            } else {
                ChatLine(sink).Add(kCreditList, kRed, true).End(list, kNavy);
            }
            PlayInfoSound(board, sink, kEndSound);
            break;
        }
        case MessageCode::RollCallEnded: {
            const std::string_view list = event.substr(15);
            if (list.empty()) {
                ChatLine(sink).Add(kRollCallEnded, kRed, true).End(kNobodyAnswered, kNavy);
            } else {
                ChatLine(sink).Add(kRollCallList, kRed, true).End(list, kNavy);
            }
            PlayInfoSound(board, sink, kSystemSound);
            break;
        }
        default:
            break;
    }
}

void QuickReplay(MoveList& list, std::string_view event, bool withMarks) {
    const std::optional<MessageCode> kind = EventCode(event);
    if (!kind) return;
    switch (*kind) {
        case MessageCode::StartLesson: {
            const std::optional<RecordSnapshot> snapshot = ParseSnapshot(event);
            if (!snapshot) return;
            list.m_total = list.m_current = 0;
            if (withMarks) list.m_marks.clear();
            for (const std::string& code : snapshot->moves) AppendMove(list, code, false);
            if (withMarks) {
                for (const std::string& mark : snapshot->marks) list.StoreMark(mark);
            }
            if (snapshot->total != snapshot->current) Jump(list, snapshot->current);
            break;
        }
        case MessageCode::LoadGame: {
            const auto codes = LoadedMoves(event);
            if (!codes) return;
            list.m_total = list.m_current = 0;
            for (std::string_view code : *codes) AppendMove(list, code, false);
            if (withMarks) list.m_marks.clear();
            break;
        }
        case MessageCode::PlayMove:
            if (const auto code = MoveField(event)) AppendMove(list, *code, withMarks);
            break;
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
        case MessageCode::JumpToMove:
            if (const auto number = JumpField(event)) Jump(list, *number);
            break;
        case MessageCode::SetMark:
            if (!withMarks) break;
            if (const auto record = MarkField(event)) list.SetMark(*record);
            break;
        default:
            break;
    }
}
