// Entering and leaving rooms, public and private chat, and the rooms' boards: checked against
// the sender's right to drive the board, applied to the classroom's copy and relayed to the room
// with the sender's role.
#include <algorithm>

#include "core/protocol/Frame.h"
#include "core/protocol/ServerMessages.h"
#include "server/core/Classroom.h"

namespace SM = ServerMessages;
namespace FC = FromClient;

void Classroom::On(Member& s, const FC::EnterRoom& r) {
    const int room = r.room;
    // Guests only where the public may go.
    if (!s.level.IsRegistered() && !RoomOpen(room)) return;
    ClassroomState::Room& in = m_state.rooms[room];
    if (Here(s) && !in.members.empty()) {
        // A full classroom is thousands of lines for each newcomer: only the room differs.
        const std::string present = RoomCodeText(211, room);
        const int seen = s.level.SeesAddresses() ? 1 : 0;
        std::string frames;
        for (const Member* o : in.members) {
            const std::string& t = o->presence[seen];
            const auto header = FrameHeader(present.size() + t.size());
            frames.append(header.data(), header.size());
            frames += present;
            frames += t;
        }
        m_out.list.push_back(Effects::Text{{s.key}, std::move(frames), true});
    }
    const int level = s.level.Digit();
    if (!s.rooms[room]) {
        s.rooms[room] = true;
        in.members.push_back(&s);
        ToRoomByOrigin(room, SM::EnteredRoom(room, s.name, level, "-"),
                       SM::EnteredRoom(room, s.name, level, s.address));
    } else {
        Send(s, SM::PresentInRoom(room, s.name, level, s.OriginFor(s)));
    }
    SendBoard(s, room);
    if (room == 0) {
        ClassroomEntered(s);
    } else if (s.level.IsRegistered()) {
        Send(s, SM::SeminarBoardAllowed(room, s.name));
    }
}

void Classroom::On(Member& s, const FC::LeaveRoom& r) {
    if (s.rooms[r.room]) RemoveFromRoom(s, r.room, true);
}

void Classroom::RemoveFromRoom(Member& s, int room, bool announce) {
    s.rooms[room] = false;
    std::erase(m_state.rooms[room].members, &s);
    if (announce) ToRoom(room, SM::LeftRoom(room, s.name, s.level.Digit()));
    if (room == 0) Absent(s);
}

void Classroom::On(Member& s, const FC::PublicChat& r) {
    if (!s.rooms[r.room] || r.user != s.name) return;
    std::string relay = SM::PublicChat(r.room, s.name, s.level.Digit(), r.text);
    if (r.room == 0) Record(relay);
    ToRoom(r.room, std::move(relay));
}

void Classroom::On(Member& s, const FC::PrivateChat& r) {
    if (r.user != s.name) return;
    const Member* to = Online(r.partner);
    if (!to) {
        Send(s, SM::PrivateUndelivered(r.partner, s.name, r.text));
        return;
    }
    const std::string line = SM::PrivateChat(r.partner, s.name, r.text);
    Send(*to, line);
    if (to != &s) Send(s, line);
}

void Classroom::On(Member& s, const FC::RefusePrivate& r) {
    // This user refuses the sender's private line.
    if (r.user != s.name) return;
    if (const Member* to = Online(r.sender)) Send(*to, SM::PrivateRefused(r.sender, s.name));
}

bool Classroom::MayDrive(const Member& s, int room) const {
    if (s.level.Moderates()) return true;
    if (room != 0) return s.level.IsRegistered() || RoomOpen(room);
    const auto it = m_state.classroomPermission.find(s.name);
    if (it != m_state.classroomPermission.end()) return it->second;
    // Outside a lesson every registered user may use the classroom board.
    return !m_state.lesson.active && s.level.IsRegistered();
}

void Classroom::SendBoard(const Member& s, int room) {
    if (!Here(s)) return;
    const RoomBoard& b = m_state.rooms[room].board;
    Send(s, SM::WholeBoard(room, b.MoveText(), b.Current(), b.Marks()));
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
    if (room == 0) before = board;
    std::string relay;
    if (!ApplyToBoard(board, request, s, &relay)) return;
    if (room == 0) Record(relay, std::move(before));
    ToRoom(room, std::move(relay));
}

bool Classroom::ApplyToBoard(RoomBoard& board, const FC::Request& request, const Member& s,
                             std::string* relay) {
    const int level = s.level.Digit();
    if (const auto* r = std::get_if<FC::LoadGame>(&request)) {
        if (!board.Load(r->moves)) return false;
        *relay = SM::GameLoaded(r->room, s.name, level, r->moves);
    } else if (const auto* r = std::get_if<FC::PlayMove>(&request)) {
        if (!board.Play(r->move)) return false;
        *relay = SM::MovePlayed(r->room, r->move, s.name, level);
    } else if (const auto* r = std::get_if<FC::BoardStep>(&request)) {
        switch (r->code) {
            case MessageCode::StepBack:
                board.GoBack();
                break;
            case MessageCode::StepForward:
                board.GoForward();
                break;
            case MessageCode::GoToFirstMove:
                board.GoFirst();
                break;
            case MessageCode::GoToLastMove:
                board.GoLast();
                break;
            default:
                board.Clear();
                break;
        }
        *relay = SM::BoardStep(CodeNumber(r->code), r->room, s.name, level);
    } else if (const auto* r = std::get_if<FC::JumpToMove>(&request)) {
        board.JumpTo(r->number);
        *relay = SM::JumpedTo(r->room, r->number, s.name, level);
    } else if (const auto* r = std::get_if<FC::SetMark>(&request)) {
        if (!board.Mark(r->mark)) return false;
        *relay = SM::MarkSet(r->room, r->mark, s.name, level);
    } else {
        return false;
    }
    return true;
}
