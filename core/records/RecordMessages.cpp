// Decoding course-record events: fixed fields after the stamp, fields by their delimiters.
#include "core/records/RecordMessages.h"

#include "core/board/MoveCode.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

using namespace FromServer;

constexpr std::size_t kCodeEnd = 15;   // after the stamp and "[ddd]"
constexpr std::size_t kFieldsAt = 17;  // after the two-digit room

// All three digits must be there: "007" gives 7, "07" at the end of the text gives -1.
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
    // A missing name is no error here; only Loaded insists on one.
    return FindField(event, '{', '}').value_or(std::string());
}

// Both searches start after the code, since the stamp has its own "<" and ">". In
// "[100]01{Ann}(1)<5>hi" after a stamp, "<" is byte 25 and ">" byte 27, so the level is read from
// "5" and the text is "hi".
std::optional<RecordMessage> Chat(std::string_view event) {
    const std::size_t open = FindDelimiter(event, '<', kCodeEnd);
    const std::size_t close = FindDelimiter(event, '>', kCodeEnd);
    // A ">" before the "<" is refused, as the length close - open - 1 would wrap around.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    return RecordChat{SenderOf(event), TextToInt(event.substr(open + 1, close - open - 1)),
                      std::string(event.substr(close + 1))};
}

std::optional<RecordMessage> Loaded(std::string_view event) {
    if (!FindField(event, '{', '}') || !FindField(event, '(', ')')) return std::nullopt;
    // The count follows the ")" directly, then come the codes of 3 bytes each.
    const std::size_t at = FindDelimiter(event, ')') + 1;
    const int count = ThreeDigitsAt(event, at);
    // A count of 2 needs at + 9 bytes; more are allowed and ignored. The codes themselves are not
    // parsed here: the silent replay skips one that ParseMoveCode refuses.
    if (count < 0 || event.size() < at + 3 + 3 * static_cast<std::size_t>(count)) {
        return std::nullopt;
    }
    GameLoaded loaded{0, SenderOf(event), count, {}};
    for (int k = 0; k < count; ++k) loaded.moves.emplace_back(event.substr(at + 3 + 3 * k, 3));
    return BoardEvent(std::move(loaded));
}

}  // namespace

// Both ApplyRecordEvent and QuickReplay decode through here, so playing and seeking accept the
// same events. An event that gives nothing leaves the board alone, but RecordPlayer still moves
// its clock and cursor past it.
std::optional<RecordMessage> DecodeRecordEvent(std::string_view event) {
    const std::optional<MessageCode> code = EventCode(event);
    if (!code) return std::nullopt;
    switch (*code) {
        case MessageCode::StartLesson: {
            auto snapshot = ParseSnapshot(event);
            if (!snapshot) return std::nullopt;
            return RecordMessage(std::move(*snapshot));
        }
        case MessageCode::PublicChat:
            return Chat(event);
        case MessageCode::EndLesson:
            // EventCode has proved at least 15 bytes, so this substr cannot throw; with nothing
            // after the code the names are empty.
            return RecordLessonEnded{std::string(event.substr(kCodeEnd))};
        case MessageCode::RollCallEnded:
            return RecordRollCallEnded{std::string(event.substr(kCodeEnd))};
        case MessageCode::LoadGame:
            return Loaded(event);
        case MessageCode::PlayMove: {
            if (event.size() < kFieldsAt + 3) return std::nullopt;
            const std::string_view move = event.substr(kFieldsAt, 3);
            // Checked here so that a bad code drops the whole event before it reaches a board.
            if (!ParseMoveCode(move)) return std::nullopt;
            return BoardEvent(MovePlayed{0, std::string(move), SenderOf(event)});
        }
        case MessageCode::StepBack:
        case MessageCode::StepForward:
        case MessageCode::GoToFirstMove:
        case MessageCode::GoToLastMove:
        case MessageCode::ClearBoard:
            // The five steps share one struct, so the code goes along to tell them apart.
            return BoardEvent(BoardStep{*code, 0, SenderOf(event)});
        case MessageCode::JumpToMove: {
            const int number = ThreeDigitsAt(event, kFieldsAt);
            // 000 passes; on a game with moves the silent replay's Jump turns it into move 1.
            if (number < 0 || number > kMaxMoves) return std::nullopt;
            return BoardEvent(JumpedTo{0, number, SenderOf(event)});
        }
        case MessageCode::SetMark: {
            // The record is bytes 17 to 22, so the event needs at least 23.
            if (event.size() < kFieldsAt + 6) return std::nullopt;
            const std::string_view record = event.substr(kFieldsAt, 6);
            if (!ParseMarkRecord(record)) return std::nullopt;
            return BoardEvent(MarkSet{0, std::string(record), SenderOf(event)});
        }
        default:
            return std::nullopt;
    }
}
