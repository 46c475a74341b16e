// Decoders of the server-to-client messages: each reads one recognised message into a plain
// struct, or gives nothing for a text that lacks what its handler needs. Room messages decode
// only for rooms 0 to 10. Values are GBK bytes as received.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/protocol/MessageCode.h"
#include "core/protocol/ProtocolMessage.h"

namespace FromServer {

// [002]{text}: a non-empty notice.
struct Notice {
    std::string text;
};
std::optional<Notice> DecodeNotice(const ProtocolMessage& m);

// [005] and [006] {name}(x)<x>L: a user online, or the own login confirmed.
struct UserOnline {
    std::string name;
    int level = 0;  // the last byte, as sent
};
std::optional<UserOnline> DecodeUserOnline(const ProtocolMessage& m);

// A user named in braces: [008] and [009] need the parenthesis field as well; [010] and [105]
// need a non-empty name.
struct NamedUser {
    std::string name;
};
std::optional<NamedUser> DecodeAbsentTooLong(const ProtocolMessage& m);      // [008]
std::optional<NamedUser> DecodeConnectionDropped(const ProtocolMessage& m);  // [009]
std::optional<NamedUser> DecodeLeftServer(const ProtocolMessage& m);         // [010]
std::optional<NamedUser> DecodeRollCallAnswer(const ProtocolMessage& m);     // [105]

// [011]mask: index k (1..10) set when seminar room k is open; index 0 is always false.
struct RoomOpenStates {
    std::array<bool, kMaxRoom + 1> open{};
};
RoomOpenStates DecodeRoomOpenStates(const ProtocolMessage& m);

// [100]NN{name}(x)<L>text.
struct PublicChat {
    int room = 0;
    std::string name;
    int level = 0;     // the angle value read as a number
    std::string text;  // everything after the first ">"
};
std::optional<PublicChat> DecodePublicChat(const ProtocolMessage& m);

// [101]{to}<from>text, [104]{me}<other>, [106]{other}<me>text: both names non-empty.
struct PrivateLine {
    std::string to, from, text;
};
std::optional<PrivateLine> DecodePrivateLine(const ProtocolMessage& m);
struct PrivateRefusal {
    std::string me, other;
};
std::optional<PrivateRefusal> DecodePrivateRefusal(const ProtocolMessage& m);
struct PrivateUndelivered {
    std::string other, me, text;
};
std::optional<PrivateUndelivered> DecodePrivateUndelivered(const ProtocolMessage& m);

// [209] and [211] NN{name}(x)<origin>L.
struct RoomMember {
    int room = 0;
    std::string name;
    std::string origin;
    int level = 0;  // the last byte, as sent
};
std::optional<RoomMember> DecodeRoomMember(const ProtocolMessage& m);

// A user named in a room message: [210] needs the parenthesis field, [307] and [308] a non-empty
// name, [312] only the brace field.
struct RoomUser {
    int room = 0;
    std::string name;
};
std::optional<RoomUser> DecodeLeftRoom(const ProtocolMessage& m);             // [210]
std::optional<RoomUser> DecodeModeration(const ProtocolMessage& m);           // [307], [308]
std::optional<RoomUser> DecodeSeminarBoardAllowed(const ProtocolMessage& m);  // [312]
// [301]00{name} and [302]00{name}: the room must read 0 and the name must not be empty.
std::optional<NamedUser> DecodeBoardUse(const ProtocolMessage& m);

// [300], [306] and [316]: the names after the code, empty when there are none.
struct NameList {
    std::string names;
};
NameList DecodeNameList(const ProtocolMessage& m);

// --- Board events. Move codes and marks are the bytes as sent; the board checks them. ---

// [200]NNaaabbb moves marks.
struct WholeBoard {
    int room = 0;
    int total = 0;                   // a as sent
    std::vector<std::string> moves;  // up to a codes, as many as the text holds
    int shown = 0;                   // b, the move shown
    std::vector<std::string> marks;  // complete six-byte groups from 13 + 3b on
};
std::optional<WholeBoard> DecodeWholeBoard(const ProtocolMessage& m);

// [201]NN{name}(x)ccc moves.
struct GameLoaded {
    int room = 0;
    std::string name;
    int count = 0;                   // ccc as sent
    std::vector<std::string> moves;  // up to ccc codes, as many as the text holds
};
std::optional<GameLoaded> DecodeGameLoaded(const ProtocolMessage& m);

// [202]NNcXY{name}(x): a colour digit and two point letters.
struct MovePlayed {
    int room = 0;
    std::string move;
    std::string name;
};
std::optional<MovePlayed> DecodeMovePlayed(const ProtocolMessage& m);

// [203] to [207] NN{name}(x).
struct BoardStep {
    MessageCode code = MessageCode::StepBack;
    int room = 0;
    std::string name;
};
std::optional<BoardStep> DecodeBoardStep(const ProtocolMessage& m);

// [208]NNmmm{name}(x): mmm 0 to 225.
struct JumpedTo {
    int room = 0;
    int number = 0;
    std::string name;
};
std::optional<JumpedTo> DecodeJumpedTo(const ProtocolMessage& m);

// [212]NNmark{name}(x): six bytes whose last is a blank or "A" to "Z".
struct MarkSet {
    int room = 0;
    std::string mark;
    std::string name;
};
std::optional<MarkSet> DecodeMarkSet(const ProtocolMessage& m);

using BoardEvent = std::variant<WholeBoard, GameLoaded, MovePlayed, BoardStep, JumpedTo, MarkSet>;
// Any of [200] to [208] and [212]; nothing for another code or a malformed text.
std::optional<BoardEvent> DecodeBoardEvent(const ProtocolMessage& m);
int RoomOf(const BoardEvent& event);

// --- Administration. ---

// [309]kind...: "1" not found, "2" the line count in the last six bytes, "3" one record line.
struct CourseRecordPiece {
    enum class Kind { NotFound, LineCount, Line };
    Kind kind = Kind::NotFound;
    int lineCount = 0;  // LineCount
    std::string line;   // Line: everything after the kind byte
};
std::optional<CourseRecordPiece> DecodeCourseRecordPiece(const ProtocolMessage& m);

// [317]aaaaabbbbb: two five-digit counts in the last ten bytes.
struct UserCounts {
    int registered = 0;
    int others = 0;
};
std::optional<UserCounts> DecodeUserCounts(const ProtocolMessage& m);

// [500]{a|b|}<c|d|>: the temporary and permanent blocks. A list is absent when its value holds no
// "|" (the shown list then keeps its rows); text after the last "|" and empty pieces are not
// entries, so "|" alone is an empty list.
struct BlockLists {
    std::optional<std::vector<std::string>> temporary;
    std::optional<std::vector<std::string>> permanent;
};
// Nothing unless both fields are present.
std::optional<BlockLists> DecodeBlockLists(const ProtocolMessage& m);

// [405]{updater text}...vvv: the required version times ten in the last three bytes.
struct ClientTooOld {
    std::string updaterText;
    int version = 0;
};
std::optional<ClientTooOld> DecodeClientTooOld(const ProtocolMessage& m);

}  // namespace FromServer
