// What a client asks the classroom for, one plain struct per message, and the one decoder that
// turns a received text into it (nothing for a text the server ignores). The server's
// counterpart of the client's FromServer; texts are GBK bytes.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/protocol/MessageCode.h"
#include "core/protocol/ProtocolMessage.h"

namespace FromClient {

struct Login {  // [000]{user}<password>version
    std::string user, password;
    std::string version;  // the three bytes after the password, as sent
};
struct Logout {  // [001]{user}
    std::string user;
};
struct KeepAlive {};  // [003]
struct PublicChat {   // [100]NN{user}text
    int room = 0;
    std::string user, text;
};
struct PrivateChat {  // [101]{partner}<user>text
    std::string partner, user, text;
};
struct RefusePrivate {  // [104]{sender}<user>
    std::string sender, user;
};
struct AnswerRollCall {};  // [105]
struct RequestBoard {      // [200]NN
    int room = 0;
};
struct LoadGame {  // [201]NN{user}ccc moves
    int room = 0;
    std::string user, moves;
};
struct PlayMove {  // [202]NNmove{user}
    int room = 0;
    std::string move, user;
};
struct BoardStep {  // [203] .. [207]NN{user}
    MessageCode code = MessageCode::StepBack;
    int room = 0;
    std::string user;
};
struct JumpToMove {  // [208]NNddd{user}
    int room = 0;
    int number = 0;
    std::string user;
};
struct EnterRoom {  // [209]n
    int room = 0;
};
struct LeaveRoom {  // [210]n
    int room = 0;
};
struct SetMark {  // [212]NNmark{user}
    int room = 0;
    std::string mark, user;
};
struct StartLesson {};       // [300]
struct SetBoardPermission {  // [301]00{name} allows, [302]00{name} forbids
    std::string name;
    bool allow = false;
};
struct StartRollCall {};  // [305]
struct EndLesson {};      // [306]
struct Moderate {         // [307]NN{name} removes, [308]NN{name} warns
    int room = 0;
    std::string name;
    bool remove = false;
};
struct CourseRecord {  // [309]yyyymmdd.lcr
    std::string name;
};
struct RefreshUserDatabase {};  // [317]
struct SetRoomOpenStates {      // [318]mask
    int mask = 1;               // bit 0 always set
};
struct SetTeacherPassword {  // [319]password
    std::string password;
};
struct SetSystemMessage {  // [320]text
    std::string text;
};
struct BlockRequest {  // [500] lists, [501]..[504]address
    MessageCode code = MessageCode::BlockedAddresses;
    std::string address;
};

using Request =
    std::variant<Login, Logout, KeepAlive, PublicChat, PrivateChat, RefusePrivate, AnswerRollCall,
                 RequestBoard, LoadGame, PlayMove, BoardStep, JumpToMove, EnterRoom, LeaveRoom,
                 SetMark, StartLesson, SetBoardPermission, StartRollCall, EndLesson, Moderate,
                 CourseRecord, RefreshUserDatabase, SetRoomOpenStates, SetTeacherPassword,
                 SetSystemMessage, BlockRequest>;

// Nothing for a text that is malformed or of a code the server does not take.
std::optional<Request> Decode(const ProtocolMessage& m);

// Changes the shell writes to the database before they take effect ([318] .. [320], [503],
// [504]); the rest changes only memory.
bool IsStored(MessageCode code);

}  // namespace FromClient
