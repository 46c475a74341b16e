// Three classroom servers as nodes of one cluster on a real redis-server, with real clients over
// loopback spread over them: a lesson across nodes, [007] across nodes, and a node that dies
// mid-lesson taking out only its own users, who come back through another node.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "RedisServer.h"
#include "core/protocol/ProtocolMessage.h"
#include "server/RedisEventLog.h"
#include "tests/server/ServerFixture.h"

namespace {

// Raw GBK bytes that follow the sender's braces in what clients receive. A client sends {Teach}
// alone; the others get {Teach} plus kTeacher, while Ann and Bob, added with 1 instead of 4, get
// kStudent.
const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";

class ClusterNodesTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        QString error;
        // Redis has to be running before StartNodes asks for its address. A fatal failure here
        // also keeps the test body from running.
        ASSERT_TRUE(m_redis.Start(&error)) << error.toStdString();
        AddAccount("Teach", 4, "pw");
        for (const char* name : {"Ann", "Bob"}) AddAccount(name, 1, "pw");
    }

    // Appends to m_nodes, so a later call adds nodes to the running cluster: StartNodes(2) and
    // then StartNodes(1) puts the newcomer at index 2.
    void StartNodes(int count) {
        for (int i = 0; i < count; ++i) {
            RedisLogOptions o;
            o.address = m_redis.Address();
            // Ten beats fit into one lifetime (1000 / 100), so a single late beat does not make a
            // node count as lost, yet a dead one is noticed within seconds.
            o.heartbeatMs = 100;
            o.heartbeatTtlMs = 1000;
            o.retryFirstMs = 10;
            o.retryLastMs = 100;
            o.blockMs = 200;
            // The log is started first, then moved into the server before the server starts. The
            // node owns it from there, so destroying the node also ends its log.
            auto log = std::make_unique<RedisEventLog>(o);
            log->Start();
            auto node = std::make_unique<ClassroomServer>(m_options);
            node->SetEventLog(std::move(log));
            QString error;
            ASSERT_TRUE(node->Start(&error)) << error.toStdString();
            m_nodes.push_back(std::move(node));
        }
    }

    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value; a
    // failed login is reported with the name and the client is still returned.
    std::unique_ptr<ServerTestClient> InClassroomOn(int node, const std::string& name) {
        auto c = std::make_unique<ServerTestClient>(m_nodes[static_cast<size_t>(node)]->Port());
        EXPECT_TRUE(c->LogIn(name, "pw")) << name;
        c->Send("[209]0");
        EXPECT_TRUE(c->WaitForPrefix("[200]00").has_value()) << name;
        c->Sync(name);
        return c;
    }

    // Declared before m_nodes and so destroyed after it: the servers shut down while Redis is
    // still there.
    RedisServer m_redis;
    std::vector<std::unique_ptr<ClassroomServer>> m_nodes;
};

TEST_F(ClusterNodesTest, ALessonAcrossNodesWithALoginTakenOverOnAnother) {
    StartNodes(3);
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    t->Send("[300]");
    EXPECT_TRUE(bob->Expect("[300]Ann Bob"));
    for (const char* mv : {"0HH", "0HI", "0IJ"}) t->Send(std::string("[202]00") + mv + "{Teach}");
    for (auto* c : {ann.get(), bob.get()})
        for (const char* mv : {"0HH", "0HI", "0IJ"})
            EXPECT_TRUE(c->Expect(std::string("[202]00") + mv + "{Teach}" + kTeacher)) << mv;
    bob->Send("[100]00{Bob}a question");
    EXPECT_TRUE(ann->Expect("[100]00{Bob}" + kStudent + "<1>a question"));
    // Ann logs in again through the third node: the first node's session is told and closed.
    auto again = InClassroomOn(2, "Ann");
    // Ann's earlier session is on the node at index 1, so the takeover has to cross from the node
    // that accepted the new login.
    EXPECT_TRUE(ann->Expect("[007]"));
    EXPECT_TRUE(ann->WaitClosed());
    t->Send("[306]");
    // Ann is listed once: the new login replaced her session without dropping or doubling her.
    EXPECT_TRUE(again->Expect("[306]Ann Bob"));
}

TEST_F(ClusterNodesTest, ANodeThatDiesTakesOutOnlyItsUsersWhoComeBackThroughAnother) {
    StartNodes(3);
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    t->Send("[300]");
    ASSERT_TRUE(ann->Expect("[300]Ann Bob"));
    t->Send("[202]000HH{Teach}");
    // Seeing the move on Ann's node first means it was already shared when that node dies; the
    // board check after her return relies on it.
    ASSERT_TRUE(ann->Expect("[202]000HH{Teach}" + kTeacher));
    // The second node dies without a word: its sockets close, its heartbeat stops.
    m_nodes[1].reset();
    EXPECT_TRUE(ann->WaitClosed());
    // The longer limit leaves room for the heartbeat to run out, since nothing else announces the
    // loss.
    EXPECT_TRUE(t->Expect("[009]{Ann}" + kStudent, 10000));
    EXPECT_TRUE(bob->Expect("[009]{Ann}" + kStudent, 10000));
    // Ann's client comes back through the third node; the lesson and the board went on.
    auto back = std::make_unique<ServerTestClient>(m_nodes[2]->Port());
    ASSERT_TRUE(back->LogIn("Ann", "pw"));
    back->Send("[209]0");
    // After 00 come 001 and 001, then the single move 0HH. With eight moves, in the next test, the
    // same two fields read 008.
    EXPECT_TRUE(back->Expect("[200]000010010HH"));
    t->Send("[202]000HI{Teach}");
    EXPECT_TRUE(back->Expect("[202]000HI{Teach}" + kTeacher));
    EXPECT_TRUE(bob->Expect("[202]000HI{Teach}" + kTeacher));
    t->Send("[306]");
    EXPECT_TRUE(back->Expect("[306]Ann Bob"));
}

TEST_F(ClusterNodesTest, ANodeJoiningLateStartsFromTheStateAndTheLogIsTrimmedBehindIt) {
    // Set before StartNodes, which builds the servers from m_options. The low value lets the few
    // messages below bring about the trimming.
    m_options.snapshotEvery = 4;
    StartNodes(2);
    auto t = InClassroomOn(0, "Teach");
    // Reads the id of the oldest entry still in the stream. Stream ids only grow, so a different
    // first id later means the head was cut off.
    const auto firstEntry = [&] {
        const auto r = m_redis.Call({"XRANGE", "vorel:log", "-", "+", "COUNT", "1"});
        return r && !r->elements.empty() ? r->elements[0].elements[0].text : std::string();
    };
    const std::string first = firstEntry();
    ASSERT_FALSE(first.empty());
    auto ann = InClassroomOn(1, "Ann");
    const std::vector<std::string> moves = {"HH", "HI", "IJ", "GG", "JK", "KL", "LM", "MN"};
    for (const auto& mv : moves) t->Send("[202]000" + mv + "{Teach}");
    ann->Send("[100]00{Ann}hello");
    ASSERT_TRUE(t->Expect("[100]00{Ann}" + kStudent + "<1>hello"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstEntry() != first; }, 5000))
        << "the log was never trimmed";
    StartNodes(1);
    // The oldest entries are gone from the log, so the newcomer can only match by starting from
    // the stored state and applying what follows. It catches up asynchronously, hence the polling.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_nodes[2]->ReplicatedState() == m_nodes[0]->ReplicatedState(); }, 5000));
    auto bob = std::make_unique<ServerTestClient>(m_nodes[2]->Port());
    ASSERT_TRUE(bob->LogIn("Bob", "pw"));
    bob->Send("[209]0");
    EXPECT_TRUE(bob->Expect("[211]00{Teach}" + kTeacher + "<->4"));
    EXPECT_TRUE(bob->Expect("[211]00{Ann}" + kStudent + "<->1"));
    // All eight moves were made before this node existed.
    EXPECT_TRUE(bob->Expect("[200]000080080HH0HI0IJ0GG0JK0KL0LM0MN"));
    // The other direction: what enters through the new node must reach the older ones.
    bob->Send("[100]00{Bob}from the new node");
    EXPECT_TRUE(ann->Expect("[100]00{Bob}" + kStudent + "<1>from the new node"));
}

}  // namespace
