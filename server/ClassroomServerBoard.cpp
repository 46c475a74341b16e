// Board requests: checked against the sender's right to drive the room's board, applied to the
// server's copy and relayed to the room with the sender's role.
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

// Takes a member's board request from its text to a changed board and a message for the room.
// BoardRequest checks room, sender name and MayDrive in turn, then changes the board in m_rooms
// and builds the relay; a request that fails a check leaves the board alone and sends nothing.
// Classroom changes (room 0) also go through Record, with the board as it stood before. SendBoard
// answers a request for the whole board and serves newcomers in EnterRoom.
bool ClassroomServer::MayDrive(const ClientSession* s, int room) const {
    if (s->m_level >= 4) return true;
    if (room != 0) return s->m_level >= 1 || RoomOpen(room);
    const auto it = m_classroomPermission.find(s->m_name);
    // An entry wins in both directions: a stored false keeps a user off the board outside a lesson
    // too. StartLesson and EndLesson clear the map.
    if (it != m_classroomPermission.end()) return it->second;
    // Outside a lesson every registered user may use the classroom board.
    return !m_lesson.active && s->m_level >= 1;
}

void ClassroomServer::SendBoard(ClientSession* s, int room) {
    if (s->IsRemote()) return;
    const RoomBoard& b = m_rooms[room].board;
    s->Send(SM::WholeBoard(room, b.MoveText(), b.Current(), b.Marks()));
}

void ClassroomServer::BoardRequest(ClientSession* s, const ProtocolMessage& m) {
    const std::string& t = m.Text();
    const auto room = m.Room();
    if (!room || t.size() < 7 || !s->m_rooms[*room]) return;
    const MessageCode code = m.Code();
    // Asking for the whole board needs membership but no right to drive. The text must be just the
    // five characters of the code and two of the room.
    if (code == MessageCode::WholeBoard) {
        if (t.size() == 7) SendBoard(s, *room);
        return;
    }
    // The sender named in the request must be the session's own user, right after the fixed
    // fields of its code.
    const size_t fixed = code == MessageCode::PlayMove     ? 3
                         : code == MessageCode::JumpToMove ? 3
                         : code == MessageCode::SetMark    ? 6
                                                           : 0;
    // Offset of the '{': 7 for a loaded game, 7 + 3 = 10 for a move, 7 + 6 = 13 for a mark. The
    // size check below makes t[brace] readable and the substr calls on the fixed fields complete.
    const size_t brace = 7 + fixed;
    if (t.size() <= brace || t[brace] != '{' || m.Brace() != s->m_name) return;
    const size_t close = FindDelimiter(t, '}');
    if (!MayDrive(s, *room)) return;

    RoomBoard& board = m_rooms[*room].board;
    // Must be copied before the switch changes the board. Other rooms are not recorded, so they
    // are spared the copy.
    const RoomBoard before = *room == 0 ? board : RoomBoard();
    std::string relay;
    switch (code) {
        case MessageCode::LoadGame: {
            // [201]NN{user}ccc moves
            const std::string load = t.substr(close + 1);
            if (load.size() < 3 || !std::all_of(load.begin(), load.begin() + 3,
                                                [](char c) { return c >= '0' && c <= '9'; }))
                return;
            const int count = TextToInt(std::string_view(load).substr(0, 3));
            const std::string moves = load.substr(3);
            // Three characters a move: "002" must be followed by exactly 6, and Load is not tried
            // otherwise.
            if (static_cast<size_t>(count) * 3 != moves.size() || !board.Load(moves)) return;
            relay = SM::GameLoaded(*room, s->m_name, s->m_level, moves);
            break;
        }
        case MessageCode::PlayMove: {
            const std::string move = t.substr(7, 3);
            // A move the board refuses is not relayed.
            if (t.size() != close + 1 || !board.Play(move)) return;
            relay = SM::MovePlayed(*room, move, s->m_name, s->m_level);
            break;
        }
        case MessageCode::StepBack:
        case MessageCode::StepForward:
        case MessageCode::GoToFirstMove:
        case MessageCode::GoToLastMove:
        case MessageCode::ClearBoard:
            if (t.size() != close + 1) return;
            if (code == MessageCode::StepBack) board.GoBack();
            if (code == MessageCode::StepForward) board.GoForward();
            if (code == MessageCode::GoToFirstMove) board.GoFirst();
            if (code == MessageCode::GoToLastMove) board.GoLast();
            if (code == MessageCode::ClearBoard) board.Clear();
            relay = SM::BoardStep(CodeNumber(code), *room, s->m_name, s->m_level);
            break;
        case MessageCode::JumpToMove: {
            const std::string digits = t.substr(7, 3);
            if (t.size() != close + 1 || !std::all_of(digits.begin(), digits.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; }))
                return;
            const int n = TextToInt(digits);
            // Three digits reach 999, so the upper bound needs its own check; a negative number
            // cannot get past the digit test.
            if (n > RoomBoard::kMaxMoves) return;
            board.JumpTo(n);
            relay = SM::JumpedTo(*room, n, s->m_name, s->m_level);
            break;
        }
        case MessageCode::SetMark: {
            const std::string mark = t.substr(7, 6);
            if (t.size() != close + 1 || !board.Mark(mark)) return;
            relay = SM::MarkSet(*room, mark, s->m_name, s->m_level);
            break;
        }
        default:
            return;
    }
    if (*room == 0) {
        Record(before, relay);
    }
    ToRoom(*room, relay);
}
