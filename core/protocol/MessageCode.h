// The message codes of both directions, one name per code. A code that two directions share (a
// request and its relay) has one name.
#pragma once

enum class MessageCode : int {
    Login = 0,                 // client: [000]{user}<password>version
    Logout = 1,                // client: [001]{user}
    Notice = 2,                // server: [002]{text}
    KeepAlive = 3,             // both: [003]
    UserOnline = 5,            // server: [005]{name}(x)<x>L
    LoginConfirmed = 6,        // server: [006]{name}(x)<x>L
    LoggedInElsewhere = 7,     // server: [007]
    AbsentTooLong = 8,         // server: [008]{name}(x)
    ConnectionDropped = 9,     // server: [009]{name}(x)
    LeftServer = 10,           // server: [010]{name}
    RoomOpenStates = 11,       // server: [011]mask
    PublicChat = 100,          // both: [100]NN{name}...
    PrivateChat = 101,         // both: [101]{to}<from>text
    PrivateRefused = 104,      // both: [104]{sender}<refuser>
    RollCallAnswer = 105,      // both: [105], [105]{name}
    PrivateUndelivered = 106,  // server: [106]{other}<me>text
    WholeBoard = 200,          // both: [200]NN, [200]NNaaabbb moves marks
    LoadGame = 201,
    PlayMove = 202,
    StepBack = 203,
    StepForward = 204,
    GoToFirstMove = 205,
    GoToLastMove = 206,
    ClearBoard = 207,
    JumpToMove = 208,
    EnterRoom = 209,  // client: [209]n; server: [209]NN{name}(x)<origin>L
    LeaveRoom = 210,
    PresentInRoom = 211,  // server: [211]NN{name}(x)<origin>L
    SetMark = 212,
    StartLesson = 300,  // client: [300]; server: [300]names, the lesson started
    AllowBoardUse = 301,
    ForbidBoardUse = 302,
    BoardOpenToAll = 303,     // server: [303]
    BoardTeachersOnly = 304,  // server: [304]
    StartRollCall = 305,
    EndLesson = 306,  // client: [306]; server: [306]names, the lesson ended
    RemoveUser = 307,
    WarnUser = 308,
    CourseRecord = 309,  // client: [309]date.lcr; server: [309]kind...
    SeminarBoardAllowed = 312,
    LessonInProgress = 313,
    RollCallEnded = 316,
    RefreshUserDatabase = 317,
    SetRoomOpenStates = 318,
    SetTeacherPassword = 319,
    SetSystemMessage = 320,
    WrongPassword = 400,
    AddressBlocked = 401,
    AccountBlocked = 402,
    NoGuestsInLesson = 403,
    NoSuchAccount = 404,
    ClientTooOld = 405,
    ServerStopping = 407,
    BlockedAddresses = 500,
    BlockTemporarily = 501,
    LiftTemporaryBlock = 502,
    BlockPermanently = 503,
    LiftPermanentBlock = 504,
};

// The three-digit number of a code.
constexpr int CodeNumber(MessageCode code) { return static_cast<int>(code); }
