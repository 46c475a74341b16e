// Message recognition, field finding and every server-message decoder on any text a frame can
// carry: no decoder fails on a message of another code or a broken one, decoded values keep
// their bounds, and what the server's builders make of a decoded value decodes the same.
#include <string>

#include "FuzzSupport.h"
#include "core/protocol/Frame.h"
#include "core/protocol/FromServer.h"
#include "core/protocol/ServerMessages.h"

namespace {

using namespace FromServer;

// Both ends count as rooms, so 0 and kMaxRoom pass and -1 and kMaxRoom + 1 break the property.
bool IsRoom(int room) { return room >= 0 && room <= kMaxRoom; }

// A value the builders can carry and the reader find again: no delimiter, no double-byte text.
bool Plain(std::string_view value) {
    for (char c : value) {
        // The cast matters where char is signed: a byte such as 0xC4 would compare as negative and
        // slip past the 0x80 test. The length 8 is given because the list ends in a zero byte,
        // which a string_view built from the bare literal would leave out.
        if (static_cast<unsigned char>(c) >= 0x80 ||
            std::string_view("{}()<>|\0", 8).find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Works the field out again from the raw text and compares it with what the accessor gave. In
// "[003]{ab}" the braces stand at 5 and 8, so the value is substr(6, 2), "ab". "{}" is a present
// but empty field, while a closing sign ahead of the opening one means no field.
void CheckField(const ProtocolMessage& m, char open, char close,
                const std::optional<std::string>& value) {
    const std::string& text = m.Text();
    const std::size_t from = FindDelimiter(text, open);
    const std::size_t to = FindDelimiter(text, close);
    const bool present = from != std::string::npos && to != std::string::npos && from < to;
    FUZZ_CHECK(value.has_value() == present);
    if (present) FUZZ_CHECK(*value == text.substr(from + 1, to - from - 1));
}

// Stops the run if a built message isn't recognised, so callers may dereference the result without
// testing it.
std::optional<ProtocolMessage> Reread(const std::string& text) {
    std::optional<ProtocolMessage> m = ProtocolMessage::Recognise(text);
    FUZZ_CHECK(m.has_value());
    return m;
}

// Offers the message to each board decoder in turn. An empty result is accepted for any message;
// only a decoded value is held to its bounds and, for the events a builder is called for here, to
// surviving a round trip.
void CheckBoardEvents(const ProtocolMessage& m) {
    if (const auto e = DecodeWholeBoard(m)) {
        // The list may hold fewer moves than the total announced, but not more.
        FUZZ_CHECK(IsRoom(e->room) && e->moves.size() <= static_cast<std::size_t>(e->total));
        for (const std::string& code : e->moves) FUZZ_CHECK(code.size() <= 3);
        for (const std::string& mark : e->marks) FUZZ_CHECK(mark.size() == 6);
    }
    if (const auto e = DecodeGameLoaded(m)) {
        FUZZ_CHECK(IsRoom(e->room) && e->moves.size() <= static_cast<std::size_t>(e->count));
        for (const std::string& code : e->moves) FUZZ_CHECK(code.size() <= 3);
    }
    if (const auto e = DecodeMovePlayed(m)) {
        FUZZ_CHECK(IsRoom(e->room) && e->move.size() == 3);
        // The move and mark bytes are as sent (the board checks them), so they may hold anything.
        if (Plain(e->name) && Plain(e->move)) {
            // The reread message is a temporary that is gone after this statement, so the decoded
            // value has to own its text to be compared below. The last builder argument is a fixed
            // filler that the comparison leaves out.
            const auto again =
                DecodeMovePlayed(*Reread(ServerMessages::MovePlayed(e->room, e->move, e->name, 1)));
            FUZZ_CHECK(again && again->room == e->room && again->move == e->move &&
                       again->name == e->name);
        }
    }
    if (const auto e = DecodeBoardStep(m)) {
        // The event carries its own code, which must be the one the message came with; the number
        // is then handed to the builder, so one check covers all five codes from 203 to 207.
        const int code = CodeNumber(e->code);
        FUZZ_CHECK(IsRoom(e->room) && code >= 203 && code <= 207 && code == CodeNumber(m.Code()));
        if (Plain(e->name)) {
            const auto again =
                DecodeBoardStep(*Reread(ServerMessages::BoardStep(code, e->room, e->name, 4)));
            FUZZ_CHECK(again && again->code == e->code && again->room == e->room &&
                       again->name == e->name);
        }
    }
    if (const auto e = DecodeJumpedTo(m)) {
        FUZZ_CHECK(IsRoom(e->room) && e->number >= 0 && e->number <= 225);
        if (Plain(e->name)) {
            const auto again =
                DecodeJumpedTo(*Reread(ServerMessages::JumpedTo(e->room, e->number, e->name, 4)));
            FUZZ_CHECK(again && again->number == e->number && again->name == e->name);
        }
    }
    if (const auto e = DecodeMarkSet(m)) {
        FUZZ_CHECK(IsRoom(e->room) && e->mark.size() == 6);
        // Reading index 5 relies on the size check just above, which aborts on any mark that isn't
        // six bytes long.
        const char letter = e->mark[5];
        FUZZ_CHECK(letter == ' ' || (letter >= 'A' && letter <= 'Z'));
        if (Plain(e->name) && Plain(e->mark)) {
            const auto again =
                DecodeMarkSet(*Reread(ServerMessages::MarkSet(e->room, e->mark, e->name, 1)));
            FUZZ_CHECK(again && again->mark == e->mark && again->name == e->name);
        }
    }
    // The combined decoder is checked for its room only; the details were checked through the
    // single decoders above.
    if (const auto e = DecodeBoardEvent(m)) FUZZ_CHECK(IsRoom(RoomOf(*e)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No received text is longer than the receive buffer allows.
    const std::string text(reinterpret_cast<const char*>(data), std::min(size, kReceiveBuffer - 1));
    const std::optional<ProtocolMessage> m = ProtocolMessage::Recognise(text);
    // Has no bounds check of its own: it may be called only after the size test in `shaped`, whose
    // && chain stops before it on a short text.
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    const bool shaped =
        text.size() >= 5 && text[0] == '[' && digit(1) && digit(2) && digit(3) && text[4] == ']';
    // The equality works both ways: a text such as "[003]" with anything after it must be
    // recognised, and one such as "[03]x" must be refused.
    FUZZ_CHECK(m.has_value() == shaped);
    if (!m) return 0;
    // The three digits are read as a decimal number, so "[204]" must give 2 * 100 + 0 * 10 + 4 =
    // 204.
    FUZZ_CHECK(CodeNumber(m->Code()) ==
               (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0'));
    CheckField(*m, '{', '}', m->Brace());
    CheckField(*m, '(', ')', m->Paren());
    CheckField(*m, '<', '>', m->Angle());
    // A message without a valid room is fine here; when there is one, both accessors must agree on
    // it.
    if (const auto room = m->Room()) FUZZ_CHECK(IsRoom(*room) && *room == m->RoomNumber());

    // Every decoder on every message, whatever its code.
    if (const auto e = DecodeNotice(*m)) FUZZ_CHECK(!e->text.empty());
    // Where a result is dropped, as here, the property is only that the decoder gets through the
    // message without crashing.
    DecodeUserOnline(*m);
    // The braced list deduces a single function pointer type, so a decoder with another signature
    // can't join it and needs a call of its own.
    for (auto decode : {DecodeAbsentTooLong, DecodeConnectionDropped, DecodeLeftServer,
                        DecodeRollCallAnswer, DecodeBoardUse}) {
        decode(*m);
    }
    // This decoder's result is used without a presence test, so entry 0 must read as closed even
    // for a message of another code.
    FUZZ_CHECK(!DecodeRoomOpenStates(*m).open[0]);
    if (const auto e = DecodePublicChat(*m)) {
        FUZZ_CHECK(IsRoom(e->room));
        // The round trip covers one-digit levels only; a decoded level outside 0 to 9 isn't a
        // broken property, it just isn't rebuilt.
        if (Plain(e->name) && Plain(e->text) && e->level >= 0 && e->level <= 9) {
            const auto again = DecodePublicChat(
                *Reread(ServerMessages::PublicChat(e->room, e->name, e->level, e->text)));
            FUZZ_CHECK(again && again->room == e->room && again->name == e->name &&
                       again->level == e->level && again->text == e->text);
        }
    }
    if (const auto e = DecodePrivateLine(*m)) FUZZ_CHECK(!e->to.empty() && !e->from.empty());
    if (const auto e = DecodePrivateRefusal(*m)) FUZZ_CHECK(!e->me.empty() && !e->other.empty());
    if (const auto e = DecodePrivateUndelivered(*m)) {
        FUZZ_CHECK(!e->other.empty() && !e->me.empty());
    }
    if (const auto e = DecodeRoomMember(*m)) FUZZ_CHECK(IsRoom(e->room));
    // Kept apart from the list above because these results carry a room to check.
    for (auto decode : {DecodeLeftRoom, DecodeModeration, DecodeSeminarBoardAllowed}) {
        if (const auto e = decode(*m)) FUZZ_CHECK(IsRoom(e->room));
    }
    DecodeNameList(*m);
    CheckBoardEvents(*m);
    DecodeCourseRecordPiece(*m);
    DecodeUserCounts(*m);
    if (const auto e = DecodeBlockLists(*m)) {
        for (const auto& list : {e->temporary, e->permanent}) {
            // Either list may be absent on its own, which is different from being present and
            // empty.
            if (!list) continue;
            for (const std::string& entry : *list) {
                FUZZ_CHECK(!entry.empty() && FindDelimiter(entry, '|') == std::string::npos);
            }
        }
    }
    DecodeClientTooOld(*m);
    return 0;
}
