// What the dispatcher does to the client's state with no window at all: the document without a
// host changes its ClientState exactly as with one, and nothing needs a page but what shows on it.
#include <gmock/gmock.h>

#include <functional>

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "tests/support/StateSetters.h"

namespace {

// One script for the dispatcher: prepare the state, feed the messages in order, then look at the
// result. check gets a const state, so it can only observe.
struct Case {
    const char* name;
    // May be null, as in RoomOpenMask; the messages then meet a freshly made state.
    std::function<void(ClientState&)> before;
    std::vector<std::string> messages;
    std::function<void(const ClientState&)> check;
};

// The name "me" matters: messages such as [312]03{me} are matched against it, and {other} stands
// for someone else.
void LogInAsMe(ClientState& s, UserLevel level) { s.ConfirmLogin("me", level); }

class DispatcherState : public testing::TestWithParam<Case> {};

TEST_P(DispatcherState, ChangesTheStateWithoutAnyWindow) {
    const Case& c = GetParam();
    // Declared before the document, so it is destroyed after it.
    AppState app;
    app.loadCustomPhrases = false;
    CLectornDoc doc(app);
    // The premise of the whole suite: with a host attached, the cases would no longer show what
    // the state does on its own.
    ASSERT_EQ(doc.Host(), nullptr);
    // Calling an empty std::function would throw, hence the test for one.
    if (c.before) c.before(doc.State());
    // Handed over by direct call, with no connection and no event loop, so check can read the
    // state as soon as the loop ends.
    for (const std::string& m : c.messages) doc.HandleServerMessage(m);
    c.check(doc.State());
    SetLoggedIn(doc.State(), false);  // no logout to send on the way out
}

INSTANTIATE_TEST_SUITE_P(
    Messages, DispatcherState,
    testing::Values(Case{"ServersNameForTheGuest",
                         [](ClientState& s) { s.SetUserName("guest"); },
                         {"[006]{Guest07}(x)<y>0"},
                         [](const ClientState& s) {
                             // The name set beforehand was "guest"; the server's Guest07 replaces
                             // it, and the digit 0 after <y> becomes the Guest level.
                             EXPECT_TRUE(s.LoggedIn());
                             EXPECT_EQ(s.UserName(), "Guest07");
                             EXPECT_EQ(s.Level(), UserLevel::Guest);
                         }},
                    Case{"OwnPresenceConfirmsTheLogin",
                         [](ClientState& s) { s.SetUserName("me"); },
                         {"[005]{other}(x)<y>4", "[005]{me}(x)<y>4"},
                         [](const ClientState& s) {
                             // Both messages carry level 4, so the level alone does not show which
                             // one counted. The next case sends only the first and expects no
                             // login.
                             EXPECT_TRUE(s.LoggedIn());
                             EXPECT_EQ(s.UserName(), "me");
                             EXPECT_EQ(s.Level(), UserLevel::Teacher);
                         }},
                    Case{"SomeoneElsesPresenceIsNoLogin",
                         [](ClientState& s) { s.SetUserName("me"); },
                         {"[005]{other}(x)<y>4"},
                         [](const ClientState& s) { EXPECT_FALSE(s.LoggedIn()); }},
                    Case{"RoomOpenMask",
                         nullptr,
                         {"[011]6"},
                         [](const ClientState& s) {
                             // The number is a bit mask indexed by room: 6 is binary 110, so bits
                             // 1 and 2 are set while bits 0 and 3 are clear.
                             EXPECT_TRUE(s.RoomOpen(1));
                             EXPECT_TRUE(s.RoomOpen(2));
                             EXPECT_FALSE(s.RoomOpen(3));
                             EXPECT_FALSE(s.RoomOpen(0));
                         }},
                    Case{"LessonStartsAndEnds",
                         [](ClientState& s) { LogInAsMe(s, UserLevel::Student); },
                         {"[300]", "[306]{a}"},
                         [](const ClientState& s) {
                             // Read only after [306], so this proves the end state alone. That
                             // [300] starts a lesson shows in the roll call case below, where
                             // LessonActive is true after it.
                             EXPECT_FALSE(s.LessonActive());
                             EXPECT_FALSE(s.RollCallActive());
                         }},
                    Case{"LessonInProgressOnlyForTheTeacher",
                         [](ClientState& s) { LogInAsMe(s, UserLevel::Student); },
                         {"[313]"},
                         [](const ClientState& s) { EXPECT_FALSE(s.LessonActive()); }},
                    Case{"LessonInProgressForATeacher",
                         [](ClientState& s) { LogInAsMe(s, UserLevel::Teacher); },
                         {"[313]"},
                         [](const ClientState& s) { EXPECT_TRUE(s.LessonActive()); }},
                    Case{"RollCallIsNotedOnlyWithTheClassroomPage",
                         [](ClientState& s) {
                             LogInAsMe(s, UserLevel::Student);
                             s.OpenRoom(0);
                         },
                         {"[300]", "[305]"},
                         [](const ClientState& s) {
                             // Room 0 is open in the state, yet [305] leaves no mark: an open room
                             // is not the same as a classroom page, which needs a host.
                             EXPECT_TRUE(s.LessonActive());
                             EXPECT_FALSE(s.RollCallActive());
                         }},
                    Case{
                        "MembersOfOpenRoomsOnly",
                        [](ClientState& s) {
                            LogInAsMe(s, UserLevel::Student);
                            s.OpenRoom(0);
                        },
                        {"[209]00{a}(x)<1.2.3.4>2", "[211]03{b}(x)<1.2.3.5>1", "[211]00{c}(x)<o>9"},
                        [](const ClientState& s) {
                            // The two digits after the code pick the room. Room 3 was never
                            // opened, so {b} is dropped and the message does not create the room;
                            // a and c land in room 0.
                            ASSERT_NE(s.Room(0), nullptr);
                            EXPECT_EQ(s.Room(3), nullptr);
                            const RoomMembers& m = s.Room(0)->Members();
                            // Stops here on a wrong size, before At(0) is used.
                            ASSERT_EQ(m.Size(), 2u);
                            EXPECT_EQ(m.At(0).name, "a");
                            EXPECT_EQ(m.At(0).origin, "1.2.3.4");
                            // The digit sent for c was 9, and it ends up as level 0.
                            EXPECT_EQ(m.Find("c")->level, 0);
                        }},
                    Case{"LeavingARoomAndTheServer",
                         [](ClientState& s) {
                             LogInAsMe(s, UserLevel::Student);
                             // OpenRoom returns the room, so members can be added in the same
                             // statement.
                             s.OpenRoom(0).AddMember("a", 1, "");
                             s.OpenRoom(5).AddMember("a", 1, "");
                             s.Room(5)->AddMember("b", 1, "");
                         },
                         {"[210]05{b}(x)", "[010]{a}"},
                         [](const ClientState& s) {
                             // [210]05{b} takes b out of room 5 only. [010]{a} names no room and
                             // takes a out of both, so neither room has anyone left.
                             EXPECT_TRUE(s.Room(0)->Members().Empty());
                             EXPECT_TRUE(s.Room(5)->Members().Empty());
                         }},
                    Case{"BoardOpenToAllIsForAccounts",
                         [](ClientState& s) {
                             // Paired with the next case: same room, same [303], only the level
                             // differs. A Guest stays without the board, a Member gets it.
                             LogInAsMe(s, UserLevel::Guest);
                             s.OpenRoom(0);
                         },
                         {"[303]"},
                         [](const ClientState& s) { EXPECT_FALSE(s.Room(0)->MayUseBoard()); }},
                    Case{"BoardOpenToAllForAMember",
                         [](ClientState& s) {
                             LogInAsMe(s, UserLevel::Member);
                             s.OpenRoom(0);
                         },
                         {"[303]"},
                         [](const ClientState& s) { EXPECT_TRUE(s.Room(0)->MayUseBoard()); }},
                    Case{"TeachersKeepTheBoard",
                         [](ClientState& s) {
                             LogInAsMe(s, UserLevel::Teacher);
                             // Granted by hand first, so the check fails if [304] takes the board
                             // away from a teacher.
                             s.OpenRoom(0).SetMayUseBoard(true);
                         },
                         {"[304]"},
                         [](const ClientState& s) { EXPECT_TRUE(s.Room(0)->MayUseBoard()); }},
                    Case{"SeminarBoardForTheNamedUserOnly",
                         [](ClientState& s) {
                             LogInAsMe(s, UserLevel::Student);
                             // Both rooms are opened, so the refusal in room 4 comes from the name
                             // {other} and not from a missing room. It also keeps Room(3) and
                             // Room(4) from being null in the checks.
                             s.OpenRoom(3);
                             s.OpenRoom(4);
                         },
                         {"[312]03{me}", "[312]04{other}"},
                         [](const ClientState& s) {
                             EXPECT_TRUE(s.Room(3)->MayUseBoard());
                             EXPECT_FALSE(s.Room(4)->MayUseBoard());
                         }},
                    Case{"PermissionByNameNeedsTheClassroomPage",
                         [](ClientState& s) {
                             LogInAsMe(s, UserLevel::Student);
                             // The room is open and the name matches, yet [301] grants nothing
                             // without a host, whereas [312] above grants the board by name from
                             // the state alone.
                             s.OpenRoom(0);
                         },
                         {"[301]00{me}"},
                         [](const ClientState& s) { EXPECT_FALSE(s.Room(0)->MayUseBoard()); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
