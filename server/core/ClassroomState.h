// Everything the classroom holds, as one value: the members, the rooms with their members in
// order and their boards, who may use the classroom board, the lesson, the open mask, guest
// numbers and temporary blocks. Its bytes are what a new node of a cluster starts from; they
// are written beside the fields here, and a test compares a state read back from its bytes
// with the state itself, field by field.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/Lesson.h"
#include "server/core/Member.h"
#include "server/core/RoomBoard.h"

struct ClassroomState {
    static constexpr int kRooms = 11;

    struct Room {
        std::vector<Member*> members;  // in the order they came; into `members` below
        RoomBoard board;
        // The members by their keys: two states are equal with their own copies of them.
        bool operator==(const Room& o) const;
    };

    std::map<MemberKey, Member> members;
    std::array<Room, kRooms> rooms;
    std::map<std::string, bool> classroomPermission;  // set by [301] / [302]
    Lesson lesson;
    int openMask = 1;
    std::set<int> guestNumbers;
    int guestHint = 1;  // the lowest guest number that may be free
    std::set<std::string> temporaryBlocks;

    ClassroomState() = default;
    // The rooms point into `members`: a state is moved, never copied.
    ClassroomState(const ClassroomState&) = delete;
    ClassroomState& operator=(const ClassroomState&) = delete;
    ClassroomState(ClassroomState&&) = default;
    ClassroomState& operator=(ClassroomState&&) = default;

    bool operator==(const ClassroomState&) const = default;

    // The same bytes on every node that holds the same state.
    std::string Encode() const;
    // Reads bytes of Encode; false (leaving `out` unusable) for bytes that are no such state,
    // or that name a member of `ownNode`, which only this node can know.
    static bool Decode(std::string_view bytes, int ownNode, ClassroomState* out);
};
