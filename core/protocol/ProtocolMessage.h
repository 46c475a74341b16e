// Protocol texts: recognising a server message, finding its fields and numbers, and building
// every client-to-server message. Texts are GBK bytes; offsets and lengths are byte counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/protocol/MessageCode.h"
#include "core/protocol/UserLevel.h"

// True for a byte that starts a double-byte GBK character.
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// First occurrence of the single byte `c` at or after `from` that is not the second half of a
// double-byte character; npos when there is none. The one delimiter search of the client.
std::size_t FindDelimiter(std::string_view text, char c, std::size_t from = 0);

// The longest prefix of `text` of at most `limit` bytes that does not split a character.
std::string_view CutAtCharacter(std::string_view text, std::size_t limit);

// The text-to-integer rule: leading white space, an optional sign, digits up to the first
// non-digit; no digits give 0. Values beyond int saturate.
int TextToInt(std::string_view text);

// The value between the first `open` and the first `close` of the text; nullopt when either is
// missing or the closing character comes first.
std::optional<std::string> FindField(std::string_view text, char open, char close);

// The level's name in GBK ("过客" .. "管理员"); any other value names a guest.
std::string_view LevelName(int level);

// Pieces every message builder uses: "[ddd]", "[ddd]NN" and a zero-padded number.
std::string CodeText(int code);
inline std::string CodeText(MessageCode code) { return CodeText(CodeNumber(code)); }
std::string RoomCodeText(int code, int room);
inline std::string RoomCodeText(MessageCode code, int room) {
    return RoomCodeText(CodeNumber(code), room);
}
std::string ZeroPadded(int value, int width);

inline constexpr int kMaxRoom = 10;  // rooms are 0 (the classroom) to 10

// A text that has the shape of a message: "[", three digits, "]" and the payload.
class ProtocolMessage {
public:
    // nullopt for anything shorter than five bytes or without "[ddd]" at its start.
    static std::optional<ProtocolMessage> Recognise(std::string text);

    // Any three digits; a code outside the catalogue names no enumerator.
    MessageCode Code() const { return m_code; }
    const std::string& Text() const { return m_text; }

    std::optional<std::string> Brace() const { return FindField(m_text, '{', '}'); }
    std::optional<std::string> Paren() const { return FindField(m_text, '(', ')'); }
    std::optional<std::string> Angle() const { return FindField(m_text, '<', '>'); }

    // The number in the `width` bytes from `offset` (fewer when the text ends sooner).
    int NumberAt(std::size_t offset, std::size_t width) const;
    // The two bytes at offsets 5 and 6, read as a number, whatever its value.
    int RoomNumber() const { return NumberAt(5, 2); }
    // The room number when it names a room (0 to 10).
    std::optional<int> Room() const;
    // The last byte read as a number.
    int LevelDigit() const;
    // Everything after the first ">" (chat texts); nullopt without a ">".
    std::optional<std::string> TailAfterAngle() const;
    // Everything after the code (name lists); empty when the text is only the code.
    std::string TailAfterCode() const;

private:
    ProtocolMessage(std::string text, MessageCode code) : m_text(std::move(text)), m_code(code) {}
    std::string m_text;
    MessageCode m_code;
};

// Builders of the client-to-server messages. Names and texts are GBK bytes inserted as they are;
// rooms of room messages are two digits, move numbers and counts three.
namespace ToServer {
std::string Login(std::string_view user, std::string_view password,
                  std::string_view clientVersion);                               // [000]
std::string Logout(std::string_view user);                                       // [001]
std::string KeepAlive();                                                         // [003]
std::string PublicChat(int room, std::string_view user, std::string_view text);  // [100]
std::string PrivateChat(std::string_view partner, std::string_view user,
                        std::string_view text);                                 // [101]
std::string DoNotDisturbReply(std::string_view sender, std::string_view user);  // [104]
std::string AnswerRollCall();                                                   // [105]
std::string RequestBoard(int room);                                             // [200]
// `moveCodes`: concatenated three-byte moves; the count is their number.
std::string LoadGame(int room, std::string_view user, std::string_view moveCodes);  // [201]
std::string PlayMove(int room, std::string_view move, std::string_view user);       // [202]
std::string StepBack(int room, std::string_view user);                              // [203]
std::string StepForward(int room, std::string_view user);                           // [204]
std::string GoToFirstMove(int room, std::string_view user);                         // [205]
std::string GoToLastMove(int room, std::string_view user);                          // [206]
std::string ClearBoard(int room, std::string_view user);                            // [207]
std::string JumpToMove(int room, int moveNumber, std::string_view user);            // [208]
std::string EnterRoom(int room);                                                    // [209]
std::string LeaveRoom(int room);                                                    // [210]
std::string SetMark(int room, std::string_view mark, std::string_view user);        // [212]
std::string StartLesson();                                                          // [300]
std::string AllowBoardUse(std::string_view name);                                   // [301]
std::string ForbidBoardUse(std::string_view name);                                  // [302]
std::string StartRollCall();                                                        // [305]
std::string EndLesson();                                                            // [306]
std::string RemoveUser(int room, std::string_view name);                            // [307]
std::string WarnUser(int room, std::string_view name);                              // [308]
std::string RequestCourseRecord(int year, int month, int day);                      // [309]
std::string RefreshUserDatabase();                                                  // [317]
// Bit 0 is always set; bit k for open seminar room k.
std::string SetRoomOpenStates(int mask);                        // [318]
std::string SetTeacherPassword(std::string_view password);      // [319]
std::string SetSystemMessage(std::string_view text);            // [320]
std::string RequestBlockedAddresses();                          // [500]
std::string BlockAddressTemporarily(std::string_view address);  // [501]
std::string LiftTemporaryBlock(std::string_view address);       // [502]
std::string BlockAddressPermanently(std::string_view address);  // [503]
std::string LiftPermanentBlock(std::string_view address);       // [504]
}  // namespace ToServer
