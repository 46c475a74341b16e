// The classroom state's bytes: every state the rules can reach, read back on another node, is
// that state field by field (so a field the bytes forget fails here), and bytes cut short or
// changed are refused without changing the node.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "CoreClassroom.h"

namespace {

// Drives two nodes through a random conversation that touches every part of the state.
class Conversation {
public:
    // A seed repeats the same picks, so a failure printed with its seed and step can be run again.
    explicit Conversation(unsigned seed) : m_random(seed) {}

    // One step is either a login or one request. A step with a request may also fire the timers,
    // bring a guest, have the newest guest send a request or take the oldest one away.
    void Step(CoreClassroom& room) {
        static const char* const kNames[] = {"Teach", "Ann", "Bob", "Cat", "Admin"};
        static const int kLevels[] = {4, 1, 2, 3, 5};
        const int who = Pick(5);
        CorePeer*& peer = m_peers[who];
        // A login is due when the person has no peer, was closed or was refused and left null;
        // otherwise it comes one time in twelve. Half of those leave the old connection open, so
        // the same name also logs in beside its earlier connection. The node is 1 or 2, the
        // numbers a room of two nodes has.
        if (!peer || peer->Closed() || Pick(12) == 0) {
            if (peer && Pick(2)) peer->Disconnect();
            peer = room.LogIn(kNames[who], kLevels[who], 1 + Pick(2));
            return;
        }
        const std::string name = kNames[who];
        const std::string room2 = "0" + std::to_string(Pick(3));
        const std::string cell = std::string(1, 'A' + Pick(15)) + std::string(1, 'A' + Pick(15));
        // The whole list is built on each step and draws its random numbers even for requests that
        // are not sent. Adding or moving an entry therefore changes what a seed does from then on.
        const std::string requests[] = {
            "[209]" + std::to_string(Pick(3)),
            "[210]" + std::to_string(Pick(3)),
            "[202]" + room2 + std::to_string(Pick(2)) + cell + "{" + name + "}",
            "[203]" + room2 + "{" + name + "}",
            "[212]" + room2 + "00" + std::to_string(Pick(10)) + cell + "A{" + name + "}",
            "[100]00{" + name + "}words",
            "[300]",
            "[305]",
            "[105]",
            "[306]",
            "[301]00{" + std::string(kNames[Pick(5)]) + "}",
            "[302]00{" + std::string(kNames[Pick(5)]) + "}",
            "[501]10.0." + std::to_string(Pick(3)) + ".*",
            "[318]" + std::to_string(Pick(2048)),
            "[307]00{" + std::string(kNames[Pick(5)]) + "}",
        };
        peer->Send(requests[Pick(static_cast<int>(std::size(requests)))]);
        if (Pick(8) == 0) room.FireTimers();
        if (Pick(6) == 0) m_guests.push_back(room.Guest(1 + Pick(2)));
        if (Pick(10) == 0 && !m_guests.empty()) {
            if (CorePeer* g = m_guests.back()) g->Send("[209]0");
        }
        if (Pick(15) == 0 && !m_guests.empty()) {
            if (CorePeer* g = m_guests.front()) g->Disconnect();
            m_guests.erase(m_guests.begin());
        }
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::mt19937 m_random;
    // The room owns the peers and keeps them after they disconnect, so these pointers hold as long
    // as the room does. A refused login leaves null.
    CorePeer* m_peers[5] = {};
    std::vector<CorePeer*> m_guests;
};

TEST(ClassroomState, EveryReachableStateReadsBackOnAnotherNodeFieldByField) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        CoreClassroom room(2);
        Conversation conversation(seed);
        for (int step = 0; step < 200; ++step) {
            conversation.Step(room);
            // The check runs at steps 24, 49 and so on to 199, eight times for each seed.
            if (step % 25 != 24) continue;
            const std::string bytes = room.Node(0).State().Encode();
            ASSERT_EQ(bytes, room.Node(1).State().Encode()) << seed << " " << step;
            // Node 3 is neither of the two that made the state, as a node refuses bytes that hold
            // members of its own.
            Classroom restored(3);
            ASSERT_TRUE(restored.Restore(bytes)) << seed << " " << step;
            EXPECT_TRUE(restored.State() == room.Node(0).State()) << seed << " " << step;
            EXPECT_EQ(restored.State().Encode(), bytes);
            // The name table follows the members.
            for (const auto& [key, member] : room.Node(0).State().members) {
                // An offline member's name may find nobody, or another key that is online under
                // the same name; both count as not online.
                const Member* online = restored.Online(member.name);
                EXPECT_EQ(online != nullptr && online->key == key, member.online);
            }
        }
    }
}

TEST(ClassroomState, ARestoredNodeAppliesWhatFollowsAsTheOthersDo) {
    CoreClassroom room(2);
    Conversation conversation(7);
    for (int step = 0; step < 150; ++step) conversation.Step(room);
    Classroom late(3);
    ASSERT_TRUE(late.Restore(room.Node(0).State().Encode()));
    // Every member is another node's: the newcomer is sent nothing, yet holds the same.
    auto* t = room.InClassroom("Teach2", 4, 1);
    t->Send("[202]000HH{Teach2}");
    // The late node was restored before Teach2 came, so the three changes the room has made since
    // are repeated here in the same order, with the key and address the room used.
    late.Admit(t->Key(), "10.0.0.1", Classroom::Account{"Teach2", 4});
    FromClient::Request enter = FromClient::EnterRoom{0};
    FromClient::Request move = FromClient::PlayMove{0, "0HH", "Teach2"};
    const auto noText = [](const Effects& e) {
        return std::none_of(e.list.begin(), e.list.end(), [](const Effects::Effect& x) {
            return std::holds_alternative<Effects::Text>(x);
        });
    };
    EXPECT_TRUE(noText(late.Apply(t->Key(), enter)));
    EXPECT_TRUE(noText(late.Apply(t->Key(), move)));
    EXPECT_EQ(late.State().Encode(), room.Node(0).State().Encode());
}

TEST(ClassroomState, BytesCutShortOrChangedAreRefusedAndChangeNothing) {
    CoreClassroom room(2);
    Conversation conversation(3);
    for (int step = 0; step < 100; ++step) conversation.Step(room);
    const std::string bytes = room.Node(0).State().Encode();
    Classroom node(3);
    ASSERT_TRUE(node.Restore(bytes));
    // Cuts go from the empty string up in steps of seven bytes, and after each refusal the node
    // must still hold the state restored above.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        EXPECT_FALSE(node.Restore(bytes.substr(0, cut))) << cut;
        EXPECT_EQ(node.State().Encode(), bytes);
    }
    EXPECT_FALSE(node.Restore(bytes + "x"));
    EXPECT_FALSE(node.Restore(std::string(1, '\x7f') + bytes.substr(1)));
    // A member of the node itself can only be known there.
    Classroom first(1);
    EXPECT_FALSE(first.Restore(bytes));
    EXPECT_EQ(node.State().Encode(), bytes);
}

}  // namespace
