// Entering and leaving rooms, public and private chat, and the rooms' boards: checked against
// the sender's right to drive the board, applied to the classroom's copy and relayed to the room
// with the sender's role.
#include <algorithm>

#include "core/protocol/ServerMessages.h"
#include "server/core/BoardRequests.h"
#include "server/core/Classroom.h"

namespace SM = ServerMessages;
namespace FC = FromClient;

// Moves members in and out of rooms and relays chat and board changes to those inside. A member's
// rooms flag and the room's member list must agree, so both change together; the handlers test the
// flag before they act for a room. The five requests that change a board share RelayBoard, which
// checks the sender, applies the change to the room's own board and only then passes it on. Chat
// and board changes in room 0 also go to the record.
void Classroom::On(Member& s, const FC::EnterRoom& r) {
    const int room = r.room;
    // Guests only where the public may go.
    if (!s.level.IsRegistered() && !RoomOpen(room)) return;
    ClassroomState::Room& in = m_state.rooms[room];
    // The size is taken before the sender joins: with three members present the listing gets 3,
    // and the newcomer's own EnteredRoom follows.
    m_out.SendListing(s, room, in.members.size());
    const int level = s.level.Digit();
    // Entering again adds no second pointer to the list; the sender just gets the listing, their
    // own presence and the board once more.
    if (!s.rooms[room]) {
        s.rooms[room] = true;
        in.members.push_back(&s);
        m_out.ByOrigin(m_state.rooms[room].members, SM::EnteredRoom(room, s.name, level, "-"),
                       SM::EnteredRoom(room, s.name, level, s.address));
    } else {
        m_out.Send(s, SM::PresentInRoom(room, s.name, level, s.OriginFor(s)));
    }
    SendBoard(s, room);
    if (room == 0) {
        ClassroomEntered(s);
    } else if (s.level.IsRegistered()) {
        m_out.Send(s, SM::SeminarBoardAllowed(room, s.name));
    }
}

void Classroom::On(Member& s, const FC::LeaveRoom& r) {
    if (s.rooms[r.room]) RemoveFromRoom(s, r.room, true);
}

void Classroom::RemoveFromRoom(Member& s, int room, bool announce) {
    s.rooms[room] = false;
    // Done before the announcement, so the leaver does not receive it.
    std::erase(m_state.rooms[room].members, &s);
    if (announce)
        m_out.To(m_state.rooms[room].members, SM::LeftRoom(room, s.name, s.level.Digit()));
    if (room == 0) Absent(s);
}

void Classroom::On(Member& s, const FC::PublicChat& r) {
    if (!s.rooms[r.room] || r.user != s.name) return;
    std::string relay = SM::PublicChat(r.room, s.name, s.level.Digit(), r.text);
    // Recorded before the text is moved into the delivery below.
    if (r.room == 0) m_out.Record(relay);
    m_out.To(m_state.rooms[r.room].members, std::move(relay));
}

void Classroom::On(Member& s, const FC::PrivateChat& r) {
    if (r.user != s.name) return;
    const Member* to = Online(r.partner);
    if (!to) {
        m_out.Send(s, SM::PrivateUndelivered(r.partner, s.name, r.text));
        return;
    }
    const std::string line = SM::PrivateChat(r.partner, s.name, r.text);
    m_out.Send(*to, line);
    // A line to oneself is sent once. Comparing pointers is enough, as both lead to entries of the
    // same map.
    if (to != &s) m_out.Send(s, line);
}

void Classroom::On(Member& s, const FC::RefusePrivate& r) {
    // This user refuses the sender's private line.
    if (r.user != s.name) return;
    if (const Member* to = Online(r.sender)) m_out.Send(*to, SM::PrivateRefused(r.sender, s.name));
}

// Moderating levels come first, so no entry can bar them. In room 0 an entry for the name then
// decides, in a lesson or outside one: a student set to false stays barred even when no lesson
// runs, and one set to true may drive during it.
bool Classroom::MayDrive(const Member& s, int room) const {
    if (s.level.Moderates()) return true;
    if (room != 0) return s.level.IsRegistered() || RoomOpen(room);
    const auto it = m_state.classroomPermission.find(s.name);
    if (it != m_state.classroomPermission.end()) return it->second;
    // Outside a lesson every registered user may use the classroom board.
    return !m_state.lesson.active && s.level.IsRegistered();
}

void Classroom::SendBoard(const Member& s, int room) {
    // Spares building the whole board text for a member of another node, whose own node sends it.
    if (!m_out.Here(s)) return;
    const RoomBoard& b = m_state.rooms[room].board;
    m_out.Send(s, SM::WholeBoard(room, b.MoveText(), b.Current(), b.Marks()));
}

void Classroom::On(Member& s, const FC::RequestBoard& r) {
    if (s.rooms[r.room]) SendBoard(s, r.room);
}

void Classroom::On(Member& s, const FC::LoadGame& r) { RelayBoard(s, r.room, r.user, r); }
void Classroom::On(Member& s, const FC::PlayMove& r) { RelayBoard(s, r.room, r.user, r); }
void Classroom::On(Member& s, const FC::BoardStep& r) { RelayBoard(s, r.room, r.user, r); }
void Classroom::On(Member& s, const FC::JumpToMove& r) { RelayBoard(s, r.room, r.user, r); }
void Classroom::On(Member& s, const FC::SetMark& r) { RelayBoard(s, r.room, r.user, r); }

void Classroom::RelayBoard(Member& s, int room, const std::string& user,
                           const FC::Request& request) {
    // The sender named in the request must be the session's own user.
    if (!s.rooms[room] || user != s.name || !MayDrive(s, room)) return;
    RoomBoard& board = m_state.rooms[room].board;
    std::optional<RoomBoard> before;
    // Copied before the request changes the board, for the record. Other rooms are not recorded
    // and skip the copy.
    if (room == 0) before = board;
    std::string relay;
    // A request the board does not accept ends here, with nothing relayed, recorded or kept.
    if (!ApplyBoardRequest(board, request, s.name, s.level.Digit(), &relay)) return;
    if (room == 0) m_out.Record(relay, std::move(before));
    m_out.To(m_state.rooms[room].members, std::move(relay));
    m_out.KeepBoard(room);
}

bool Classroom::LoadBoard(int room, std::string_view bytes) {
    if (room < 0 || room >= ClassroomState::kRooms) return false;
    ByteLayout::Reader in(bytes);
    RoomBoard board;
    // Bytes left over after a complete board are refused too. The room's board is replaced only
    // after both checks, so a failure changes nothing.
    if (!board.Decode(in) || !in.AtEnd()) return false;
    m_state.rooms[room].board = std::move(board);
    return true;
}

// The counterpart of LoadBoard, but without its range check: the caller must pass a room from 0 to
// 10.
std::string Classroom::BoardBytes(int room) const {
    std::string bytes;
    m_state.rooms[room].board.Encode(bytes);
    return bytes;
}
