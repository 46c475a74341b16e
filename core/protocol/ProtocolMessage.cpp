// Protocol texts: recognising, fields, numbers, tails and the client's builders.
#include "core/protocol/ProtocolMessage.h"

#include <climits>
#include <cstdio>

#include "LevelNamesGbk.h"

// Finds the first c at or after from that is a character of its own. In GBK the second byte of a
// character can equal "|", "{" or "}", so a plain byte search could split a name in the middle.
std::size_t FindDelimiter(std::string_view text, char c, std::size_t from) {
    // Walk from the start: only there is it known which bytes begin a character.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A lead byte at the very end has no partner and is handled as a single byte, so the walk
        // never steps past the text.
        if (IsGbkLeadByte(b) && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        // from only filters matches; it does not move the start of the walk. Repeated calls on one
        // text therefore scan its beginning again.
        if (i >= from && text[i] == c) return i;
        ++i;
    }
    return std::string_view::npos;
}

std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t step =
            IsGbkLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() ? 2 : 1;
        // With a limit of 4, one ASCII byte and two double-byte characters end at 1, 3 and 5. The
        // step to 5 is refused and 3 bytes are kept. The result is a view into the caller's bytes,
        // so it must not outlive them.
        if (end + step > limit) break;
        end += step;
    }
    return text.substr(0, end);
}

// Reads leading blanks, one sign and then digits up to the first other byte, so "12}" gives 12.
// Text without digits gives 0, which callers cannot tell from a real 0. Values beyond the range of
// int stop at its limits.
int TextToInt(std::string_view text) {
    std::size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Holding the value here on every round keeps the multiplication by ten inside long long,
        // however many digits follow. The extra 1 lets a negative number still reach INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Takes the text between the first open and the first close, each searched from the start. "{ab}"
// gives "ab" and "{}" gives an empty string, which is not the same as nullopt. A close that stands
// before the open gives nullopt.
std::optional<std::string> FindField(std::string_view text, char open, char close) {
    const std::size_t begin = FindDelimiter(text, open);
    const std::size_t end = FindDelimiter(text, close);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin)
        return std::nullopt;
    return std::string(text.substr(begin + 1, end - begin - 1));
}

std::optional<ProtocolMessage> ProtocolMessage::Recognise(std::string text) {
    // The length is tested first so that byte 4 can be read. Other methods lean on this minimum
    // when they cut at byte 5 or count back from the end.
    if (text.size() < 5 || text[0] != '[' || text[4] != ']') return std::nullopt;
    int code = 0;
    for (int i = 1; i <= 3; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        code = code * 10 + (text[i] - '0');
    }
    // Any number from 000 to 999 is accepted, named in MessageCode or not, so a switch over the
    // code needs a default.
    return ProtocolMessage(std::move(text), static_cast<MessageCode>(code));
}

int ProtocolMessage::NumberAt(std::size_t offset, std::size_t width) const {
    // substr throws on an offset past the end, while a width reaching past it is simply shortened.
    // A missing number therefore reads as 0.
    if (offset >= m_text.size()) return 0;
    return TextToInt(std::string_view(m_text).substr(offset, width));
}

std::optional<int> ProtocolMessage::Room() const {
    const int room = RoomNumber();
    if (room < 0 || room > kMaxRoom) return std::nullopt;
    return room;
}

int ProtocolMessage::LevelDigit() const {
    // Only one byte is read, so the result is 0 to 9, and 0 when that byte is not a digit.
    return TextToInt(std::string_view(m_text).substr(m_text.size() - 1));
}

std::optional<std::string> ProtocolMessage::TailAfterAngle() const {
    const std::size_t at = FindDelimiter(m_text, '>');
    if (at == std::string::npos) return std::nullopt;
    // When ">" is the last byte, at + 1 equals the size, which substr allows; the tail is then
    // empty.
    return m_text.substr(at + 1);
}

std::string ProtocolMessage::TailAfterCode() const { return m_text.substr(5); }

std::string_view LevelName(int level) {
    switch (UserLevel::FromDigit(level).value()) {
        case UserLevel::Student:
            return LevelNames::kStudent;
        case UserLevel::Member:
            return LevelNames::kMember;
        case UserLevel::HonouredGuest:
            return LevelNames::kHonouredGuest;
        case UserLevel::Teacher:
            return LevelNames::kTeacher;
        case UserLevel::Administrator:
            return LevelNames::kAdministrator;
        case UserLevel::Guest:
            // Guest uses the return after the switch, which also serves any value no case names.
            break;
    }
    return LevelNames::kGuest;
}

std::string CodeText(int code) {
    char buf[16];
    // The padding gives every three-digit code the five-byte form that Recognise checks: 3 becomes
    // "[003]".
    std::snprintf(buf, sizeof buf, "[%03d]", code);
    return buf;
}

std::string RoomCodeText(int code, int room) {
    char buf[24];
    // Two digits for the room put whatever follows at byte 7, where the decoders look for moves,
    // marks and numbers.
    std::snprintf(buf, sizeof buf, "[%03d]%02d", code, room);
    return buf;
}

std::string ZeroPadded(int value, int width) {
    char buf[24];
    // The width is a minimum: 7 at width 3 gives "007", but 1234 keeps all four digits.
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

namespace ToServer {
namespace {

std::string Braced(std::string_view value) {
    std::string s = "{";
    s += value;
    s += '}';
    return s;
}

std::string Angled(std::string_view value) {
    std::string s = "<";
    s += value;
    s += '>';
    return s;
}

std::string WithText(MessageCode code, std::string_view text) {
    std::string s = CodeText(code);
    s += text;
    return s;
}

}  // namespace

std::string Login(std::string_view user, std::string_view password,
                  std::string_view clientVersion) {
    return CodeText(MessageCode::Login) + Braced(user) + Angled(password) +
           std::string(clientVersion);
}
std::string Logout(std::string_view user) { return CodeText(MessageCode::Logout) + Braced(user); }
std::string KeepAlive() { return CodeText(MessageCode::KeepAlive); }
std::string PublicChat(int room, std::string_view user, std::string_view text) {
    // The client sends no parenthesis or angle field. DecodePublicChat needs both, so it does not
    // accept this text as it stands.
    return RoomCodeText(MessageCode::PublicChat, room) + Braced(user) + std::string(text);
}
std::string PrivateChat(std::string_view partner, std::string_view user, std::string_view text) {
    return CodeText(MessageCode::PrivateChat) + Braced(partner) + Angled(user) + std::string(text);
}
std::string DoNotDisturbReply(std::string_view sender, std::string_view user) {
    // The sender being refused goes in the braces, where DecodePrivateRefusal reads the receiver's
    // own name.
    return CodeText(MessageCode::PrivateRefused) + Braced(sender) + Angled(user);
}
std::string AnswerRollCall() { return CodeText(MessageCode::RollCallAnswer); }
std::string RequestBoard(int room) { return RoomCodeText(MessageCode::WholeBoard, room); }
std::string LoadGame(int room, std::string_view user, std::string_view moveCodes) {
    // The count is derived from the length, so moveCodes must consist of whole three-byte codes:
    // "0HH1HI" is 6 bytes and is sent with "002".
    return RoomCodeText(MessageCode::LoadGame, room) + Braced(user) +
           ZeroPadded(static_cast<int>(moveCodes.size() / 3), 3) + std::string(moveCodes);
}
std::string PlayMove(int room, std::string_view move, std::string_view user) {
    // The move goes before the name so that it sits at fixed bytes, 7 to 9 for a three-byte move.
    return RoomCodeText(MessageCode::PlayMove, room) + std::string(move) + Braced(user);
}
std::string StepBack(int room, std::string_view user) {
    return RoomCodeText(MessageCode::StepBack, room) + Braced(user);
}
std::string StepForward(int room, std::string_view user) {
    return RoomCodeText(MessageCode::StepForward, room) + Braced(user);
}
std::string GoToFirstMove(int room, std::string_view user) {
    return RoomCodeText(MessageCode::GoToFirstMove, room) + Braced(user);
}
std::string GoToLastMove(int room, std::string_view user) {
    return RoomCodeText(MessageCode::GoToLastMove, room) + Braced(user);
}
std::string ClearBoard(int room, std::string_view user) {
    return RoomCodeText(MessageCode::ClearBoard, room) + Braced(user);
}
std::string JumpToMove(int room, int moveNumber, std::string_view user) {
    // Three digits make the name start at byte 10 for any move number up to 999.
    return RoomCodeText(MessageCode::JumpToMove, room) + ZeroPadded(moveNumber, 3) + Braced(user);
}
// The room is not padded here: room 5 gives "[209]5", unlike the texts built with RoomCodeText.
std::string EnterRoom(int room) { return CodeText(MessageCode::EnterRoom) + std::to_string(room); }
std::string LeaveRoom(int room) { return CodeText(MessageCode::LeaveRoom) + std::to_string(room); }
std::string SetMark(int room, std::string_view mark, std::string_view user) {
    // The mark has to be six bytes long for the name to start at byte 13, as DecodeMarkSet's fixed
    // offsets expect.
    return RoomCodeText(MessageCode::SetMark, room) + std::string(mark) + Braced(user);
}
std::string StartLesson() { return CodeText(MessageCode::StartLesson); }
std::string AllowBoardUse(std::string_view name) {
    // The room is fixed at 0, the only one DecodeBoardUse accepts.
    return RoomCodeText(MessageCode::AllowBoardUse, 0) + Braced(name);
}
std::string ForbidBoardUse(std::string_view name) {
    return RoomCodeText(MessageCode::ForbidBoardUse, 0) + Braced(name);
}
std::string StartRollCall() { return CodeText(MessageCode::StartRollCall); }
std::string EndLesson() { return CodeText(MessageCode::EndLesson); }
std::string RemoveUser(int room, std::string_view name) {
    return RoomCodeText(MessageCode::RemoveUser, room) + Braced(name);
}
std::string WarnUser(int room, std::string_view name) {
    return RoomCodeText(MessageCode::WarnUser, room) + Braced(name);
}
std::string RequestCourseRecord(int year, int month, int day) {
    char buf[32];
    // Padding keeps the date at eight digits, so March is written 03. The temporary string behind
    // c_str() lives until the call ends.
    std::snprintf(buf, sizeof buf, "%s%04d%02d%02d.lcr",
                  CodeText(MessageCode::CourseRecord).c_str(), year, month, day);
    return buf;
}
std::string RefreshUserDatabase() { return CodeText(MessageCode::RefreshUserDatabase); }
std::string SetRoomOpenStates(int mask) {
    // Bit 0 is set whatever the caller passes: 6 is sent as 7 and 0 as 1. DecodeRoomOpenStates
    // ignores that bit.
    return CodeText(MessageCode::SetRoomOpenStates) + std::to_string(mask | 1);
}
std::string SetTeacherPassword(std::string_view password) {
    return WithText(MessageCode::SetTeacherPassword, password);
}
std::string SetSystemMessage(std::string_view text) {
    return WithText(MessageCode::SetSystemMessage, text);
}
// The bare code is the request; the reply under the same code carries both lists and is read by
// DecodeBlockLists.
std::string RequestBlockedAddresses() { return CodeText(MessageCode::BlockedAddresses); }
std::string BlockAddressTemporarily(std::string_view address) {
    // The address follows the code directly, without braces, as in the three other block and lift
    // requests.
    return WithText(MessageCode::BlockTemporarily, address);
}
std::string LiftTemporaryBlock(std::string_view address) {
    return WithText(MessageCode::LiftTemporaryBlock, address);
}
std::string BlockAddressPermanently(std::string_view address) {
    return WithText(MessageCode::BlockPermanently, address);
}
std::string LiftPermanentBlock(std::string_view address) {
    return WithText(MessageCode::LiftPermanentBlock, address);
}

}  // namespace ToServer
