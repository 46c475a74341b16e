// Entering and leaving rooms, public and private chat.
#include <algorithm>

#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

namespace {
// "[209]n" and "[210]n": the room as plain decimal digits, nothing else.
std::optional<int> PlainRoom(const std::string& text) {
    // The text must hold at least the five characters of its code; substr throws on a shorter one.
    const std::string_view digits = std::string_view(text).substr(5);
    // One or two digits, so "7" and "07" both mean room 7, and TextToInt cannot overflow.
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const int room = TextToInt(digits);
    // The result indexes the room arrays, so this bound has to hold before a caller uses it.
    if (room > kMaxRoom) return std::nullopt;
    return room;
}
}  // namespace

void ClassroomServer::EnterRoom(ClientSession* s, const ProtocolMessage& m) {
    const auto room = PlainRoom(m.Text());
    if (!room) return;
    // Guests only where the public may go.
    if (s->m_level == 0 && !RoomOpen(*room)) return;
    Room& r = m_rooms[*room];
    // A full classroom is thousands of lines for each newcomer: only the room differs.
    const std::string present = RoomCodeText(211, *room);
    // Sent before the newcomer joins the list, so a first entry shows those already there; the
    // newcomer's own line follows with the announcement.
    if (!s->IsRemote())
        for (ClientSession* o : r.members) s->Send(present, o->m_presence[SeesOrigins(s)]);
    // Entering a room twice adds no second member and announces nothing; the client just gets the
    // lists and the board again.
    if (!s->m_rooms[*room]) {
        s->m_rooms[*room] = true;
        r.members.push_back(s);
        // Framed once for each of the two kinds of reader rather than per member. SendFrame can
        // then share the bytes, and the address reaches those allowed to see origins.
        const QByteArray plain =
            ClientSession::Frame(SM::EnteredRoom(*room, s->m_name, s->m_level, "-"));
        const QByteArray withOrigin =
            ClientSession::Frame(SM::EnteredRoom(*room, s->m_name, s->m_level, s->Address()));
        for (ClientSession* o : r.members) o->SendFrame(SeesOrigins(o) ? withOrigin : plain);
    } else {
        s->Send(SM::PresentInRoom(*room, s->m_name, s->m_level, OriginFor(s, s)));
    }
    SendBoard(s, *room);
    if (*room == 0) {
        ClassroomEntered(s);
    } else if (s->m_level >= 1) {
        s->Send(SM::SeminarBoardAllowed(*room, s->m_name));
    }
}

void ClassroomServer::LeaveRoom(ClientSession* s, const ProtocolMessage& m) {
    const auto room = PlainRoom(m.Text());
    // Leaving a room one is not in is ignored, so it cannot start an absence.
    if (!room || !s->m_rooms[*room]) return;
    RemoveFromRoom(s, *room, true);
}

void ClassroomServer::RemoveFromRoom(ClientSession* s, int room, bool announce) {
    // The flag and the member list must change together. Both are done before the announcement, so
    // it goes to those who remain.
    s->m_rooms[room] = false;
    std::erase(m_rooms[room].members, s);
    if (announce) ToRoom(room, SM::LeftRoom(room, s->m_name, s->m_level));
    // Applies without an announcement too: announce governs the message, not the student's credit.
    if (room == 0) Absent(s);
}

void ClassroomServer::PublicChat(ClientSession* s, const ProtocolMessage& m) {
    // [100]NN{user}text
    const auto room = m.Room();
    if (!room || !s->m_rooms[*room] || m.Text().size() < 8 || m.Text()[7] != '{') return;
    // The name in the text must be the session's own, so nobody can speak as another user.
    if (m.Brace() != s->m_name) return;
    const size_t close = FindDelimiter(m.Text(), '}');
    const std::string text = m.Text().substr(close + 1);
    if (text.empty()) return;
    const std::string relay = SM::PublicChat(*room, s->m_name, s->m_level, text);
    if (*room == 0) {
        // Chat does not change the board, so the current one serves as the board before the event.
        Record(m_rooms[0].board, relay);
    }
    ToRoom(*room, relay);
}

void ClassroomServer::PrivateChat(ClientSession* s, const ProtocolMessage& m) {
    // [101]{partner}<user>text
    const auto partner = m.Brace();
    if (!partner || partner->empty() || m.Angle() != s->m_name) return;
    const auto text = m.TailAfterAngle();
    if (!text || text->empty()) return;
    ClientSession* to = Online(*partner);
    if (!to) {
        // The sender gets the text back with the news that the partner is not online.
        s->Send(SM::PrivateUndelivered(*partner, s->m_name, *text));
        return;
    }
    const std::string line = SM::PrivateChat(*partner, s->m_name, *text);
    to->Send(line);
    // Both ends show the same line; someone writing to themselves gets it once.
    if (to != s) s->Send(line);
}

void ClassroomServer::RefusePrivate(ClientSession* s, const ProtocolMessage& m) {
    // [104]{sender}<user>: this user refuses the sender's private line.
    const auto sender = m.Brace();
    if (!sender || sender->empty() || m.Angle() != s->m_name) return;
    // The refusal is dropped if the other user has gone offline.
    if (ClientSession* to = Online(*sender)) to->Send(SM::PrivateRefused(*sender, s->m_name));
}
