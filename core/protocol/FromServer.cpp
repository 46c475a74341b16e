// The decoders of the server-to-client messages.
#include "core/protocol/FromServer.h"

#include <algorithm>
#include <string_view>

namespace FromServer {
namespace {

constexpr int kMaxMoveNumber = 225;  // a board has 225 points

// Treats a present but empty field like a missing one, for the decoders that need a real name or
// text.
std::optional<std::string> NonEmpty(std::optional<std::string> value) {
    if (!value || value->empty()) return std::nullopt;
    return value;
}

// Up to `count` codes of three bytes from `at`, as many as the text holds.
std::vector<std::string> CodesFrom(std::string_view text, std::size_t at, int count) {
    std::vector<std::string> codes;
    for (int i = 0; i < count; ++i) {
        const std::size_t from = at + 3 * static_cast<std::size_t>(i);
        // Stopping here also keeps substr from throwing on an offset past the end. The last code
        // may be short: 8 bytes from offset 0 with a count of 3 give pieces of 3, 3 and 2 bytes. A
        // count of 0 or less gives none.
        if (from >= text.size()) break;
        codes.emplace_back(text.substr(from, 3));
    }
    return codes;
}

// The room and sender of a board message: [NNN]NN...{name}(x).
struct Sender {
    int room;
    std::string name;
};
// The parenthesis field only has to be present; its value is dropped. The name may be empty, and
// Room() has already turned away rooms outside 0 to kMaxRoom.
std::optional<Sender> BoardSender(const ProtocolMessage& m) {
    const auto room = m.Room();
    auto name = m.Brace();
    if (!room || !name || !m.Paren()) return std::nullopt;
    return Sender{*room, std::move(*name)};
}

bool IsLetterAtoO(char c) { return c >= 'A' && c <= 'O'; }
bool IsMarkLetterOrBlank(char c) { return c == ' ' || (c >= 'A' && c <= 'Z'); }

// Every non-empty piece of `value` that a "|" follows; nothing when it holds no "|".
std::optional<std::vector<std::string>> PipeList(std::string_view value) {
    // Absent and empty mean different things to the caller, so a value without a bar must not end
    // up as an empty vector.
    if (FindDelimiter(value, '|') == std::string_view::npos) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // For "a||b|c" the pieces are "a" and "b": the empty one is skipped and "c" has no bar after
    // it. FindDelimiter is used because the bar's byte value can also be the second byte of a GBK
    // character.
    for (std::size_t bar; (bar = FindDelimiter(value, '|', from)) != std::string_view::npos;
         from = bar + 1) {
        if (bar > from) pieces.emplace_back(value.substr(from, bar - from));
    }
    return pieces;
}

}  // namespace

std::optional<Notice> DecodeNotice(const ProtocolMessage& m) {
    auto text = NonEmpty(m.Brace());
    if (!text) return std::nullopt;
    return Notice{std::move(*text)};
}

std::optional<UserOnline> DecodeUserOnline(const ProtocolMessage& m) {
    auto name = m.Brace();
    if (!name || !m.Paren() || !m.Angle()) return std::nullopt;
    // The level comes from the last byte of the whole message, not from the angle field, which
    // only has to be present.
    return UserOnline{std::move(*name), m.LevelDigit()};
}

std::optional<NamedUser> DecodeAbsentTooLong(const ProtocolMessage& m) {
    // Both messages have the same layout and the same required fields, so a change to the other
    // decoder changes this one too.
    return DecodeConnectionDropped(m);
}

std::optional<NamedUser> DecodeConnectionDropped(const ProtocolMessage& m) {
    auto name = m.Brace();
    if (!name || !m.Paren()) return std::nullopt;
    return NamedUser{std::move(*name)};
}

std::optional<NamedUser> DecodeLeftServer(const ProtocolMessage& m) {
    auto name = NonEmpty(m.Brace());
    if (!name) return std::nullopt;
    return NamedUser{std::move(*name)};
}

std::optional<NamedUser> DecodeRollCallAnswer(const ProtocolMessage& m) {
    return DecodeLeftServer(m);
}

RoomOpenStates DecodeRoomOpenStates(const ProtocolMessage& m) {
    // Bit k is seminar room k; bits 0 and 11 up mean nothing.
    const int mask = TextToInt(std::string_view(m.Text()).substr(5));
    RoomOpenStates states;
    for (int k = 1; k <= kMaxRoom; ++k) {
        // A mask of 6 has bits 1 and 2 set, which opens rooms 1 and 2.
        states.open[static_cast<std::size_t>(k)] = ((mask >> k) & 1) != 0;
    }
    return states;
}

std::optional<PublicChat> DecodePublicChat(const ProtocolMessage& m) {
    const auto room = m.Room();
    auto name = m.Brace();
    const auto level = m.Angle();
    auto text = m.TailAfterAngle();
    // An empty chat text still passes: TailAfterAngle gives an empty string when ">" is the last
    // byte, and nullopt only when there is no ">".
    if (!room || !name || !m.Paren() || !level || !text) return std::nullopt;
    return PublicChat{*room, std::move(*name), TextToInt(*level), std::move(*text)};
}

std::optional<PrivateLine> DecodePrivateLine(const ProtocolMessage& m) {
    auto to = NonEmpty(m.Brace());
    auto from = NonEmpty(m.Angle());
    if (!to || !from) return std::nullopt;
    return PrivateLine{std::move(*to), std::move(*from), m.TailAfterAngle().value_or("")};
}

std::optional<PrivateRefusal> DecodePrivateRefusal(const ProtocolMessage& m) {
    auto me = NonEmpty(m.Brace());
    auto other = NonEmpty(m.Angle());
    if (!me || !other) return std::nullopt;
    return PrivateRefusal{std::move(*me), std::move(*other)};
}

std::optional<PrivateUndelivered> DecodePrivateUndelivered(const ProtocolMessage& m) {
    auto other = NonEmpty(m.Brace());
    // The two names swap places compared with DecodePrivateRefusal: here the angle field holds the
    // own name.
    auto me = NonEmpty(m.Angle());
    if (!other || !me) return std::nullopt;
    return PrivateUndelivered{std::move(*other), std::move(*me), m.TailAfterAngle().value_or("")};
}

std::optional<RoomMember> DecodeRoomMember(const ProtocolMessage& m) {
    const auto room = m.Room();
    auto name = m.Brace();
    auto origin = m.Angle();
    if (!room || !name || !m.Paren() || !origin) return std::nullopt;
    return RoomMember{*room, std::move(*name), std::move(*origin), m.LevelDigit()};
}

std::optional<RoomUser> DecodeLeftRoom(const ProtocolMessage& m) {
    // This message has the board messages' layout, so it shares their helper, though
    // DecodeBoardEvent does not handle its code.
    const auto sender = BoardSender(m);
    if (!sender) return std::nullopt;
    return RoomUser{sender->room, sender->name};
}

std::optional<RoomUser> DecodeModeration(const ProtocolMessage& m) {
    const auto room = m.Room();
    // An empty name is refused here, while DecodeSeminarBoardAllowed lets it through.
    auto name = NonEmpty(m.Brace());
    if (!room || !name) return std::nullopt;
    return RoomUser{*room, std::move(*name)};
}

std::optional<RoomUser> DecodeSeminarBoardAllowed(const ProtocolMessage& m) {
    const auto room = m.Room();
    auto name = m.Brace();
    if (!room || !name) return std::nullopt;
    return RoomUser{*room, std::move(*name)};
}

std::optional<NamedUser> DecodeBoardUse(const ProtocolMessage& m) {
    auto name = NonEmpty(m.Brace());
    // The raw number is compared because Room() would also let rooms 1 to 10 pass.
    if (m.RoomNumber() != 0 || !name) return std::nullopt;
    return NamedUser{std::move(*name)};
}

NameList DecodeNameList(const ProtocolMessage& m) { return NameList{m.TailAfterCode()}; }

std::optional<WholeBoard> DecodeWholeBoard(const ProtocolMessage& m) {
    const auto room = m.Room();
    if (!room) return std::nullopt;
    const std::string_view text = m.Text();
    WholeBoard board;
    board.room = *room;
    // NumberAt gives 0 past the end of the text, so a bare "[200]05" decodes as room 5 with no
    // moves and no marks.
    board.total = m.NumberAt(7, 3);
    board.moves = CodesFrom(text, 13, board.total);
    // The number can carry a minus sign. The loop below raises it to 0 first, since a negative
    // value converted to size_t would give a huge offset.
    board.shown = m.NumberAt(10, 3);
    // The marks start after b moves' worth of bytes: the sender pads to keep them aligned.
    for (std::size_t at = 13 + 3 * static_cast<std::size_t>(std::max(0, board.shown));
         at + 6 <= text.size(); at += 6) {
        // With b = 2 the first mark starts at 13 + 6 = 19. A text of 30 bytes then holds one mark,
        // bytes 19 to 24; the five bytes left over are not a full group and are ignored.
        board.marks.emplace_back(text.substr(at, 6));
    }
    return board;
}

std::optional<GameLoaded> DecodeGameLoaded(const ProtocolMessage& m) {
    auto sender = BoardSender(m);
    if (!sender) return std::nullopt;
    const std::string_view text = m.Text();
    // The count and codes come after the variable-length name, so they are found from the first
    // ")" and not at a fixed offset. After "(x)0020HH1HI" the count is 2 and the codes, from
    // offset 3, are "0HH" and "1HI".
    const std::string_view load = text.substr(FindDelimiter(text, ')') + 1);
    const int count = TextToInt(load.substr(0, 3));
    // The count is passed on as sent, so it can be larger than the number of codes when the text
    // ends early.
    return GameLoaded{sender->room, std::move(sender->name), count, CodesFrom(load, 3, count)};
}

std::optional<MovePlayed> DecodeMovePlayed(const ProtocolMessage& m) {
    const std::string& text = m.Text();
    // Bytes 7 to 9 are read directly below, so the length has to be checked first.
    if (text.size() < 10) return std::nullopt;
    // Fifteen letters on each axis give the 225 points of the board.
    if ((text[7] != '0' && text[7] != '1') || !IsLetterAtoO(text[8]) || !IsLetterAtoO(text[9]))
        return std::nullopt;
    auto sender = BoardSender(m);
    if (!sender) return std::nullopt;
    return MovePlayed{sender->room, text.substr(7, 3), std::move(sender->name)};
}

std::optional<BoardStep> DecodeBoardStep(const ProtocolMessage& m) {
    const MessageCode code = m.Code();
    // The range test relies on the five step codes being consecutive, 203 to 207, in MessageCode.
    // A code added between them would be accepted here.
    if (code < MessageCode::StepBack || code > MessageCode::ClearBoard) return std::nullopt;
    auto sender = BoardSender(m);
    if (!sender) return std::nullopt;
    return BoardStep{code, sender->room, std::move(sender->name)};
}

std::optional<JumpedTo> DecodeJumpedTo(const ProtocolMessage& m) {
    const int number = m.NumberAt(7, 3);
    // Both ends are allowed: 0 and 225 pass, 226 does not.
    if (number < 0 || number > kMaxMoveNumber) return std::nullopt;
    auto sender = BoardSender(m);
    if (!sender) return std::nullopt;
    return JumpedTo{sender->room, number, std::move(sender->name)};
}

std::optional<MarkSet> DecodeMarkSet(const ProtocolMessage& m) {
    const std::string& text = m.Text();
    // The mark takes bytes 7 to 12, so 13 bytes are the least that hold it. Only its last byte is
    // checked here.
    if (text.size() < 13 || !IsMarkLetterOrBlank(text[12])) return std::nullopt;
    auto sender = BoardSender(m);
    if (!sender) return std::nullopt;
    return MarkSet{sender->room, text.substr(7, 6), std::move(sender->name)};
}

std::optional<BoardEvent> DecodeBoardEvent(const ProtocolMessage& m) {
    // Each decoder returns its own optional type. The wrapper turns any of them into an optional
    // BoardEvent and keeps a failed decode empty instead of wrapping it.
    auto wrap = [](auto decoded) -> std::optional<BoardEvent> {
        if (!decoded) return std::nullopt;
        return BoardEvent(std::move(*decoded));
    };
    // A new board message needs a case here as well as a type in the BoardEvent variant; without
    // the case it ends in the default and is dropped.
    switch (m.Code()) {
        case MessageCode::WholeBoard:
            return wrap(DecodeWholeBoard(m));
        case MessageCode::LoadGame:
            return wrap(DecodeGameLoaded(m));
        case MessageCode::PlayMove:
            return wrap(DecodeMovePlayed(m));
        case MessageCode::StepBack:
        case MessageCode::StepForward:
        case MessageCode::GoToFirstMove:
        case MessageCode::GoToLastMove:
        case MessageCode::ClearBoard:
            return wrap(DecodeBoardStep(m));
        case MessageCode::JumpToMove:
            return wrap(DecodeJumpedTo(m));
        case MessageCode::SetMark:
            return wrap(DecodeMarkSet(m));
        default:
            return std::nullopt;
    }
}

int RoomOf(const BoardEvent& event) {
    // This compiles only while every type in the variant has a member called room.
    return std::visit([](const auto& e) { return e.room; }, event);
}

std::optional<CourseRecordPiece> DecodeCourseRecordPiece(const ProtocolMessage& m) {
    const std::string piece = m.TailAfterCode();
    if (piece.empty()) return std::nullopt;
    CourseRecordPiece decoded;
    // The first byte after the code selects the kind, and the fields that belong to other kinds
    // keep their defaults.
    switch (piece[0]) {
        case '1':
            decoded.kind = CourseRecordPiece::Kind::NotFound;
            break;
        case '2':
            decoded.kind = CourseRecordPiece::Kind::LineCount;
            // For "2000123" the offset is 7 - 6 = 1, so "000123" is read as 123. The min keeps the
            // subtraction from wrapping when the piece is shorter than six bytes.
            decoded.lineCount = TextToInt(std::string_view(piece).substr(
                piece.size() - std::min<std::size_t>(6, piece.size())));
            break;
        case '3':
            decoded.kind = CourseRecordPiece::Kind::Line;
            decoded.line = piece.substr(1);
            break;
        default:
            return std::nullopt;
    }
    return decoded;
}

std::optional<UserCounts> DecodeUserCounts(const ProtocolMessage& m) {
    const std::string_view text = m.Text();
    // Fifteen is the five-byte code plus ten digits; anything shorter would take part of the code
    // as a count. "[317]0012000015" gives 120 and 15.
    if (text.size() < 15) return std::nullopt;
    const std::string_view counts = text.substr(text.size() - 10);
    return UserCounts{TextToInt(counts.substr(0, 5)), TextToInt(counts.substr(5, 5))};
}

std::optional<BlockLists> DecodeBlockLists(const ProtocolMessage& m) {
    const auto temporary = m.Brace();
    const auto permanent = m.Angle();
    if (!temporary || !permanent) return std::nullopt;
    // Each list is judged alone: "{a|}<x>" gives one temporary entry and an absent permanent list.
    return BlockLists{PipeList(*temporary), PipeList(*permanent)};
}

std::optional<ClientTooOld> DecodeClientTooOld(const ProtocolMessage& m) {
    auto updaterText = m.Brace();
    if (!updaterText) return std::nullopt;
    // A recognised text has at least five bytes, so the subtraction cannot wrap. Ending in "105"
    // it gives 105, which means version 10.5.
    return ClientTooOld{std::move(*updaterText), m.NumberAt(m.Text().size() - 3, 3)};
}

}  // namespace FromServer
