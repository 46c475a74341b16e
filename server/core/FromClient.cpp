// The decoders of the client's requests: each takes exactly what the server has always taken.
#include "server/core/FromClient.h"

#include <algorithm>

#include "server/core/RoomBoard.h"

namespace FromClient {
namespace {

using C = MessageCode;

// Compares with '0' to '9' directly, so signs, blanks and GBK bytes fail whatever the locale. An
// empty text passes, so callers test the length themselves.
bool Digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "[209]n" and "[210]n": the room as plain decimal digits, nothing else.
std::optional<int> PlainRoom(const std::string& text) {
    // Skips the five bytes of the code, such as "[209]". substr throws for a start past the end,
    // so the text must hold at least those five bytes.
    const std::string_view digits = std::string_view(text).substr(5);
    // The length limit keeps the number small before it is converted: "7" and "07" pass this line,
    // "007" and an empty text do not.
    if (digits.empty() || digits.size() > 2 || !Digits(digits)) return std::nullopt;
    const int room = TextToInt(digits);
    if (room > kMaxRoom) return std::nullopt;
    return room;
}

// A text that ends with the first "}", as every request naming one user must.
bool EndsAtBrace(const std::string& t) { return t.size() == FindDelimiter(t, '}') + 1; }

// The board requests [201] .. [208], [212]: the room, then the code's fixed fields, then the
// sender in braces.
std::optional<Request> Board(const ProtocolMessage& m) {
    const std::string& t = m.Text();
    const auto room = m.Room();
    // The code takes five bytes and the room two, so the fields of a board request start at offset
    // 7.
    if (!room || t.size() < 7) return std::nullopt;
    const C code = m.Code();
    if (code == C::WholeBoard) {
        if (t.size() != 7) return std::nullopt;
        return RequestBoard{*room};
    }
    // The bytes between the room and the brace: 3 for a move or a move number, 6 for a mark, none
    // for the rest. For a played move the brace is therefore expected at 7 + 3 = 10.
    const size_t fixed = code == C::PlayMove || code == C::JumpToMove ? 3
                         : code == C::SetMark                         ? 6
                                                                      : 0;
    const size_t brace = 7 + fixed;
    const auto user = m.Brace();
    // The length is tested before t[brace] is read. Wanting the brace at this exact offset also
    // ensures that substr(7, 3) and substr(7, 6) below return fields of full length.
    if (t.size() <= brace || t[brace] != '{' || !user) return std::nullopt;
    const size_t close = FindDelimiter(t, '}');
    switch (code) {
        case C::LoadGame: {
            const std::string load = t.substr(close + 1);
            if (load.size() < 3 || !Digits(std::string_view(load).substr(0, 3)))
                return std::nullopt;
            const int count = TextToInt(std::string_view(load).substr(0, 3));
            std::string moves = load.substr(3);
            // The count must agree with the bytes that follow, three to a move: "002" needs
            // exactly 6 and "000" none. Whether each code is a valid move is not looked at here;
            // RoomBoard::Load tests that.
            if (static_cast<size_t>(count) * 3 != moves.size()) return std::nullopt;
            return LoadGame{*room, *user, std::move(moves)};
        }
        case C::PlayMove:
            if (!EndsAtBrace(t)) return std::nullopt;
            return PlayMove{*room, t.substr(7, 3), *user};
        case C::StepBack:
        case C::StepForward:
        case C::GoToFirstMove:
        case C::GoToLastMove:
        case C::ClearBoard:
            if (!EndsAtBrace(t)) return std::nullopt;
            // The five steps share one struct, which keeps the code so that they can still be told
            // apart.
            return BoardStep{code, *room, *user};
        case C::JumpToMove: {
            const std::string digits = t.substr(7, 3);
            if (!EndsAtBrace(t) || !Digits(digits)) return std::nullopt;
            const int n = TextToInt(digits);
            // Zero passes as well; RoomBoard::JumpTo treats it like 1 and shows the first move.
            if (n > RoomBoard::kMaxMoves) return std::nullopt;
            return JumpToMove{*room, n, *user};
        }
        case C::SetMark:
            if (!EndsAtBrace(t)) return std::nullopt;
            return SetMark{*room, t.substr(7, 6), *user};
        default:
            return std::nullopt;
    }
}

// Public chat is handled first, because it alone has a room and must have its brace at offset 7.
// Its text is all that follows the first "}", so later braces stay part of it. A private message
// and a refusal share the form {other}<user> and part once both names are read: the message needs
// a text that is not empty, the refusal needs none.
std::optional<Request> Chat(const ProtocolMessage& m) {
    const std::string& t = m.Text();
    if (m.Code() == C::PublicChat) {
        const auto room = m.Room();
        const auto user = m.Brace();
        if (!room || t.size() < 8 || t[7] != '{' || !user) return std::nullopt;
        std::string text = t.substr(FindDelimiter(t, '}') + 1);
        if (text.empty()) return std::nullopt;
        return PublicChat{*room, *user, std::move(text)};
    }
    const auto other = m.Brace();
    const auto user = m.Angle();
    if (!other || other->empty() || !user) return std::nullopt;
    if (m.Code() == C::PrivateRefused) return RefusePrivate{*other, *user};
    auto text = m.TailAfterAngle();
    if (!text || text->empty()) return std::nullopt;
    return PrivateChat{*other, *user, std::move(*text)};
}

// [301], [302], [307], [308]: one user named in braces, ending the text.
std::optional<std::string> NamedUser(const ProtocolMessage& m) {
    auto name = m.Brace();
    if (!name || name->empty() || !EndsAtBrace(m.Text())) return std::nullopt;
    return name;
}

std::optional<Request> Lesson(const ProtocolMessage& m) {
    const std::string& t = m.Text();
    switch (m.Code()) {
        case C::StartLesson:
        case C::StartRollCall:
        case C::EndLesson:
            // These three have no fields, so the text must be the five bytes of the code and
            // nothing more.
            if (t.size() != 5) return std::nullopt;
            if (m.Code() == C::StartLesson) return StartLesson{};
            if (m.Code() == C::StartRollCall) return StartRollCall{};
            return EndLesson{};
        case C::AllowBoardUse:
        case C::ForbidBoardUse: {
            // Board use is granted with the room fixed at 00, so "[301]03{name}" is refused. The
            // length is tested first because compare throws for a start past the end.
            if (t.size() < 8 || t.compare(5, 3, "00{") != 0) return std::nullopt;
            auto name = NamedUser(m);
            if (!name) return std::nullopt;
            return SetBoardPermission{std::move(*name), m.Code() == C::AllowBoardUse};
        }
        case C::RemoveUser:
        case C::WarnUser: {
            const auto room = m.Room();
            // Unlike board use, this takes the room from the message, and the brace must follow it
            // directly.
            if (!room || t.size() < 8 || t[7] != '{') return std::nullopt;
            auto name = NamedUser(m);
            if (!name) return std::nullopt;
            return Moderate{*room, std::move(*name), m.Code() == C::RemoveUser};
        }
        default:
            return std::nullopt;
    }
}

// Works on whatever follows the code, with a different rule for an empty value in each case: a
// refresh demands it, the room states and the teacher password refuse it, and the system message
// accepts it.
std::optional<Request> Admin(const ProtocolMessage& m) {
    std::string value = m.TailAfterCode();
    switch (m.Code()) {
        case C::CourseRecord:
            return CourseRecord{std::move(value)};
        case C::RefreshUserDatabase:
            if (!value.empty()) return std::nullopt;
            return RefreshUserDatabase{};
        case C::SetRoomOpenStates:
            if (value.empty() || value.size() > 5 || !Digits(value)) return std::nullopt;
            // Bit 0 is forced on and the mask is cut to bits 0 to 10: "6" becomes 7, while "2048"
            // becomes 2049 and then 1. Five digits reach 99999 at most, which fits an int.
            return SetRoomOpenStates{(TextToInt(value) | 1) & 2047};
        case C::SetTeacherPassword:
            if (value.empty()) return std::nullopt;
            return SetTeacherPassword{std::move(value)};
        case C::SetSystemMessage:
            return SetSystemMessage{std::move(value)};
        case C::BlockedAddresses:
        case C::BlockTemporarily:
        case C::LiftTemporaryBlock:
        case C::BlockPermanently:
        case C::LiftPermanentBlock:
            return BlockRequest{m.Code(), std::move(value)};
        default:
            return std::nullopt;
    }
}

}  // namespace

// Sorts a message by its code and leaves most of them to Chat, Board, Lesson or Admin, which check
// the form and build the struct; the first mismatch ends in nullopt. Only the message itself is
// judged, not the state of the classroom.
std::optional<Request> Decode(const ProtocolMessage& m) {
    const std::string& t = m.Text();
    switch (m.Code()) {
        case C::Login: {
            auto user = m.Brace();
            auto password = m.Angle();
            if (!user || !password) return std::nullopt;
            const size_t gt = FindDelimiter(t, '>');
            // Takes at most three bytes after the first ">". When fewer remain substr returns a
            // shorter text, so a login that ends with its password has an empty version.
            return Login{std::move(*user), std::move(*password),
                         std::string(std::string_view(t).substr(gt + 1, 3))};
        }
        case C::Logout: {
            auto user = m.Brace();
            if (!user) return std::nullopt;
            return Logout{std::move(*user)};
        }
        case C::KeepAlive:
            return KeepAlive{};
        case C::PublicChat:
        case C::PrivateChat:
        case C::PrivateRefused:
            return Chat(m);
        case C::RollCallAnswer:
            return AnswerRollCall{};
        case C::WholeBoard:
        case C::LoadGame:
        case C::PlayMove:
        case C::StepBack:
        case C::StepForward:
        case C::GoToFirstMove:
        case C::GoToLastMove:
        case C::ClearBoard:
        case C::JumpToMove:
        case C::SetMark:
            return Board(m);
        case C::EnterRoom:
        case C::LeaveRoom: {
            const auto room = PlainRoom(t);
            if (!room) return std::nullopt;
            if (m.Code() == C::EnterRoom) return EnterRoom{*room};
            return LeaveRoom{*room};
        }
        case C::StartLesson:
        case C::AllowBoardUse:
        case C::ForbidBoardUse:
        case C::StartRollCall:
        case C::EndLesson:
        case C::RemoveUser:
        case C::WarnUser:
            return Lesson(m);
        default:
            // Codes not listed above end up here, and Admin's own default refuses those it does
            // not know. A new code has to be added both here and in its helper, unless it belongs
            // to Admin.
            return Admin(m);
    }
}

// Temporary blocks and the request for the block lists are left out. A new code whose change must
// be written to the database first has to be added here.
bool IsStored(MessageCode code) {
    return code == C::SetRoomOpenStates || code == C::SetTeacherPassword ||
           code == C::SetSystemMessage || code == C::BlockPermanently ||
           code == C::LiftPermanentBlock;
}

}  // namespace FromClient
