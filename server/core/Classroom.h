// The classroom's rules, deterministic: the eleven rooms, their members and boards, lessons,
// board permissions, the open mask, guest numbers and temporary blocks. Each change is a call
// that returns its effects (texts to members, record lines, timers, reads of the store, closed
// connections, log lines) for the shell to carry out; nothing here reads a clock, a socket or a
// database, so a cluster's nodes that apply the same calls in the same order hold the same
// classroom, and a test can drive the rules as a table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/core/ClassroomState.h"
#include "server/core/Deliveries.h"
#include "server/core/Effects.h"
#include "server/core/FromClient.h"

class Classroom {
public:
    // `ownNode`: the node whose members this classroom's effects are for (0 alone).
    explicit Classroom(int ownNode = 0) : m_out(ownNode) {}

    void SetOwnNode(int node) { m_out.SetOwnNode(node); }
    int OwnNode() const { return m_out.OwnNode(); }
    // The open mask as stored, when the server starts.
    void SetOpenMask(int mask) { m_state.openMask = (mask | 1) & 2047; }

    const ClassroomState& State() const { return m_state; }
    const Member* Find(const MemberKey& key) const;
    const Member* Online(const std::string& name) const;
    bool RoomOpen(int room) const { return room == 0 || (m_state.openMask >> room) & 1; }
    bool LessonActive() const { return m_state.lesson.active; }
    int LessonSerial() const { return m_state.lesson.serial; }
    const RoomBoard& Board(int room) const { return m_state.rooms[room].board; }
    // A room's board as bytes, and the board of such bytes when the server starts; false,
    // changing nothing, for bytes that are no board.
    std::string BoardBytes(int room) const;
    bool LoadBoard(int room, std::string_view bytes);
    bool TemporarilyBlocked(const std::string& address) const;
    std::vector<std::string> TemporaryBlocks() const;
    // The teachers and administrators in the classroom, on any node.
    std::vector<MemberKey> Staff() const;
    // Whether `level` may make the stored change of `code` ([318] .. [320], [503], [504]); the
    // shell asks before it writes.
    static bool MayStore(UserLevel level, MessageCode code);

    // A login let through: an account's (name and level), or a guest's (nullopt), who is named
    // here. A guest is refused during a lesson: `refused` is set and nothing changes.
    struct Account {
        std::string name;
        int level = 1;
    };
    Effects Admit(const MemberKey& key, std::string address, const std::optional<Account>& account,
                  bool* refused = nullptr);
    // A request of a member online. With `stored`, a change the shell has written to the
    // store already, which takes effect even when the member was taken out meanwhile.
    Effects Apply(const MemberKey& who, const FromClient::Request& request, bool stored = false);
    // The member's connection is gone.
    Effects Gone(const MemberKey& key);
    // Every member of `node` is dropped; those of other nodes are forgotten as well. `dropped`
    // counts them.
    Effects NodeLost(int node, size_t* dropped = nullptr);
    // The times the effects' timers started.
    Effects RollCallTimeUp(int serial);
    Effects AbsenceTimeUp(const std::string& name, int level, int serial, int id);

    // Takes over another node's Encode bytes, every member one of another node; false,
    // changing nothing, for bytes that are no such state.
    bool Restore(std::string_view bytes);

private:
    // The request handlers, one per request; each adds to m_out.
    void On(Member& s, const FromClient::Logout& r);
    void On(Member& s, const FromClient::PublicChat& r);
    void On(Member& s, const FromClient::PrivateChat& r);
    void On(Member& s, const FromClient::RefusePrivate& r);
    void On(Member& s, const FromClient::AnswerRollCall& r);
    void On(Member& s, const FromClient::RequestBoard& r);
    void On(Member& s, const FromClient::LoadGame& r);
    void On(Member& s, const FromClient::PlayMove& r);
    void On(Member& s, const FromClient::BoardStep& r);
    void On(Member& s, const FromClient::JumpToMove& r);
    void On(Member& s, const FromClient::SetMark& r);
    void On(Member& s, const FromClient::EnterRoom& r);
    void On(Member& s, const FromClient::LeaveRoom& r);
    void On(Member& s, const FromClient::StartLesson& r);
    void On(Member& s, const FromClient::SetBoardPermission& r);
    void On(Member& s, const FromClient::StartRollCall& r);
    void On(Member& s, const FromClient::EndLesson& r);
    void On(Member& s, const FromClient::Moderate& r);
    void On(Member& s, const FromClient::BlockRequest& r);
    void On(Member& s, const FromClient::SetRoomOpenStates& r);
    void On(Member& s, const FromClient::SetTeacherPassword& r);
    void On(Member& s, const FromClient::SetSystemMessage& r);
    // Login, keep-alives, the user database and record downloads are the shell's.
    template <typename Other>
    void On(Member&, const Other&) {}

    // Rooms and presence (ClassroomRooms.cpp).
    void RemoveFromRoom(Member& s, int room, bool announce);
    // Takes members out of the rooms and the name table; `dropped` says whether the rooms hear
    // [009] (the connection broke) instead of [010] (the user left). Each room member hears of
    // all of them in one piece.
    void Detach(const std::vector<Member*>& members, bool dropped, bool announceLeave);
    std::string NextGuestName() const;
    bool MayDrive(const Member& s, int room) const;
    void SendBoard(const Member& s, int room);
    void RelayBoard(Member& s, int room, const std::string& user, const FromClient::Request& r);

    // Lessons (ClassroomLesson.cpp).
    void ClassroomEntered(Member& s);
    void EndRollCall(int serial);
    void Absent(const Member& s);

    ClassroomState m_state;
    std::unordered_map<std::string, Member*> m_online;  // by name
    std::vector<Member*> m_onlineHere;                  // this node's members online
    Deliveries m_out;                                   // of the call being applied
};
