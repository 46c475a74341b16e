// A user the classroom knows: who, from where, at which level, in which rooms. A plain value,
// the same on every node of a cluster; the connection behind it belongs to the shell.
#pragma once

#include <bitset>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol/UserLevel.h"
#include "server/core/ByteLayout.h"

// A member as the cluster names it: the node that holds its connection and that node's number
// for it; node 0 is a server of its own.
struct MemberKey {
    int node = 0;
    std::int64_t number = 0;
    auto operator<=>(const MemberKey&) const = default;
};

struct Member {
    MemberKey key;
    std::string name;  // GBK
    UserLevel level;
    int guestNumber = 0;  // 0 for an account
    std::string address;
    // What follows "[211]NN" in the line that shows this member present in a room, to those
    // who do not and to those who do see addresses; the same in every room.
    std::string presence[2];
    std::bitset<11> rooms;
    // In the table of names online; false once taken out (a removal, a newer login), until the
    // connection's end reaches the classroom.
    bool online = false;

    bool operator==(const Member&) const = default;

    // Where this member connects from, as `to` is shown it.
    std::string_view OriginFor(const Member& to) const {
        return to.level.SeesAddresses() ? std::string_view(address) : std::string_view("-");
    }

    void Encode(std::string& out) const;
    // False for bytes that are no member.
    bool Decode(ByteLayout::Reader& in);
};
