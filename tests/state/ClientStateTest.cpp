// The client's state without any window: the login, the lesson flags, the rooms that are open,
// the order of the signals a list model relies on, and the private chat slots.
#include <gmock/gmock.h>

#include <QSignalSpy>
#include <vector>

#include "state/ClientState.h"

namespace {

using ::testing::ElementsAre;

TEST(ClientState, LoginConfirmationTakesNameAndLevelAndEveryTeardownIsAnnounced) {
    ClientState s;
    QSignalSpy changed(&s, &ClientState::loginChanged);
    s.SetUserName("ann");
    EXPECT_EQ(changed.count(), 0);  // the login button stays as the login command left it
    EXPECT_FALSE(s.LoggedIn());
    // A digit outside the known levels becomes Guest. This overload keeps the name set before; the
    // one with a name, used below, replaces it.
    s.ConfirmLogin(UserLevel::FromDigit(9));
    EXPECT_TRUE(s.LoggedIn());
    EXPECT_EQ(s.Level(), UserLevel::Guest);
    EXPECT_EQ(s.UserName(), "ann");
    s.ConfirmLogin("Guest7", UserLevel::Teacher);
    EXPECT_EQ(s.UserName(), "Guest7");
    EXPECT_EQ(s.Level(), UserLevel::Teacher);
    EXPECT_TRUE(s.IsOwnName("Guest7"));
    EXPECT_FALSE(s.IsOwnName("guest7"));
    s.LogOut();
    s.LogOut();  // every link teardown is announced, logged in or not
    EXPECT_FALSE(s.LoggedIn());
    // Logging out clears only the logged-in flag; the last level stays readable.
    EXPECT_EQ(s.Level(), UserLevel::Teacher);
    // Two confirmations and two logouts make four; SetUserName adds none.
    EXPECT_EQ(changed.count(), 4);
}

TEST(ClientState, LessonOperations) {
    struct Case {
        const char* name;
        void (ClientState::*op)();
        bool lessonBefore, rollCallBefore, lessonAfter, rollCallAfter;
    };
    const std::vector<Case> cases = {
        {"start clears a roll call", &ClientState::StartLesson, false, true, true, false},
        {"resume keeps the roll call", &ClientState::ResumeLesson, false, true, true, true},
        {"end keeps the roll call", &ClientState::EndLesson, true, true, false, true},
        {"roll call", &ClientState::StartRollCall, true, false, true, true},
        {"roll call ends", &ClientState::EndRollCall, true, true, true, false},
        {"unchanged still announced", &ClientState::EndLesson, false, false, false, false},
    };
    for (const Case& c : cases) {
        ClientState s;
        // The order matters: StartLesson clears a roll call, so it has to run before
        // StartRollCall. EndLesson keeps the roll call and can therefore run last.
        if (c.lessonBefore) s.StartLesson();
        if (c.rollCallBefore) s.StartRollCall();
        if (!c.lessonBefore) s.EndLesson();
        // Connected after the preparation, so only the operation under test is counted.
        QSignalSpy changed(&s, &ClientState::lessonChanged);
        (s.*c.op)();
        EXPECT_EQ(s.LessonActive(), c.lessonAfter) << c.name;
        EXPECT_EQ(s.RollCallActive(), c.rollCallAfter) << c.name;
        EXPECT_EQ(changed.count(), 1) << c.name;
    }
}

TEST(ClientState, RoomOpenFlagsNeverMarkTheClassroom) {
    ClientState s;
    QSignalSpy changed(&s, &ClientState::roomOpenStatesChanged);
    std::array<bool, ClientState::kRooms> open{};
    // Entry 0 is set on purpose: the classroom's flag must be dropped while 1 and 10 are kept. The
    // whole array is announced with one signal, and asking for room -1 is allowed and gives false.
    open[0] = open[1] = open[10] = true;
    s.SetRoomOpenStates(open);
    EXPECT_FALSE(s.RoomOpen(0));
    EXPECT_TRUE(s.RoomOpen(1));
    EXPECT_FALSE(s.RoomOpen(2));
    EXPECT_TRUE(s.RoomOpen(10));
    EXPECT_FALSE(s.RoomOpen(11));
    EXPECT_FALSE(s.RoomOpen(-1));
    EXPECT_EQ(changed.count(), 1);
}

TEST(ClientState, ARoomExistsOnlyWhileItsPageIsOpenAndStartsEmpty) {
    ClientState s;
    EXPECT_EQ(s.Room(3), nullptr);
    EXPECT_EQ(s.Room(11), nullptr);
    RoomState& room = s.OpenRoom(3);
    EXPECT_EQ(s.Room(3), &room);
    EXPECT_EQ(room.Id(), 3);
    room.AddMember("a", 1, "1.2.3.4");
    room.SetMayUseBoard(true);
    s.CloseRoom(3);
    EXPECT_EQ(s.Room(3), nullptr);
    // The reference outlives CloseRoom: closing empties the room but does not destroy it, and
    // opening it again gives back the same object.
    EXPECT_TRUE(room.Members().Empty());
    EXPECT_FALSE(room.MayUseBoard());
    EXPECT_EQ(&s.OpenRoom(3), &room);
    EXPECT_TRUE(room.Members().Empty());
}

// A list model tells its views before and after each change; what the room reports in between
// must be the rows as they are at that moment.
TEST(RoomState, SignalsComeAroundEachChangeWithTheRowsItConcerns) {
    RoomState room(0);
    room.Open();
    std::vector<std::string> log;
    // Reads the live list inside each handler, so the logged size shows whether a signal came
    // before or after the change.
    auto size = [&] { return std::to_string(room.Members().Size()); };
    QObject::connect(&room, &RoomState::memberAboutToBeAdded, [&](const RoomMembers::Change& c) {
        log.push_back("add? " + std::to_string(c.kind) + " " + std::to_string(c.from) + ">" +
                      std::to_string(c.to) + " n=" + size());
    });
    QObject::connect(&room, &RoomState::memberAdded,
                     [&](const RoomMembers::Change&) { log.push_back("added n=" + size()); });
    QObject::connect(&room, &RoomState::memberAboutToBeRemoved, [&](int row) {
        log.push_back("remove? " + std::to_string(row) + " n=" + size());
    });
    QObject::connect(&room, &RoomState::memberRemoved,
                     [&](int) { log.push_back("removed n=" + size()); });
    QObject::connect(&room, &RoomState::membersCounted, [&] { log.push_back("counted"); });
    QObject::connect(&room, &RoomState::membersAboutToBeReset,
                     [&] { log.push_back("reset? n=" + size()); });
    QObject::connect(&room, &RoomState::membersReset, [&] { log.push_back("reset n=" + size()); });

    room.AddMember("b", 1, "");
    room.AddMember("a", 1, "");
    // "a" took row 0 and pushed "b" to row 1. The higher level now moves "b" from 1 to 0, logged
    // as "1>0", and the size stays 2 because a known name is moved, not added again.
    room.AddMember("b", 5, "");  // moves to the top
    EXPECT_TRUE(room.RemoveMember("a"));
    // An unknown name changes no row, yet the count is still announced: this is the lone "counted"
    // in the expected log. Close, by contrast, resets the rows without one.
    EXPECT_FALSE(room.RemoveMember("zz"));
    room.Close();
    EXPECT_THAT(log, ElementsAre("add? 0 0>0 n=0", "added n=1", "counted",   //
                                 "add? 0 0>0 n=1", "added n=2", "counted",   //
                                 "add? 2 1>0 n=2", "added n=2", "counted",   //
                                 "remove? 1 n=2", "removed n=1", "counted",  //
                                 "counted",                                  //
                                 "reset? n=1", "reset n=0"));
}

// Both a level that is too high and a negative one are stored as 0, so readers of the list never
// meet them.
TEST(RoomState, LevelsOutsideTheKnownOnesListAsGuests) {
    RoomState room(0);
    room.AddMember("x", 8, "");
    room.AddMember("y", -1, "");
    EXPECT_EQ(room.Members().Find("x")->level, 0);
    EXPECT_EQ(room.Members().Find("y")->level, 0);
}

TEST(ClientState, PrivateSlotsAreTakenInTurnAndFoundByPartner) {
    ClientState s;
    EXPECT_EQ(s.TakePrivateSlot("a"), 0);
    EXPECT_EQ(s.TakePrivateSlot("b"), 1);
    EXPECT_EQ(s.TakePrivateSlot("a"), 2);  // the window table finds "a" first; this is a test
    EXPECT_EQ(s.Partners().Find("a"), 0);
    // Slots 0 and 2 both held "a" and the lowest was found. Once 0 is free the search reaches 2,
    // but the next slot is still 3: a freed slot is not reused until its turn comes round.
    s.FreePrivateSlot(0);
    EXPECT_EQ(s.Partners().Find("a"), 2);
    EXPECT_EQ(s.Partners().NextSlot(), 3);
    // An empty name must not match the slot just freed.
    EXPECT_EQ(s.Partners().Find(""), std::nullopt);
    // Fills every slot from 3 to the last, so the turn wraps to 0, which was freed above.
    for (int i = 3; i < PrivatePartners::kSlots; ++i) s.TakePrivateSlot("p" + std::to_string(i));
    EXPECT_EQ(s.Partners().NextSlot(), 0);
    EXPECT_EQ(s.TakePrivateSlot("wrap"), 0);
    EXPECT_EQ(s.Partners().PartnerAt(0), "wrap");
    EXPECT_EQ(s.Partners().PartnerAt(100), "");
    s.FreePrivateSlot(-1);  // ignored
}

}  // namespace
