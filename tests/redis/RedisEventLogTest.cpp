// Nodes of one cluster sharing a real redis-server: one order for every entry, the replay of
// what was there before a node came, lost nodes, and Redis going away and coming back.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <map>
#include <memory>
#include <set>

#include "RedisServer.h"
#include "TcpRelay.h"
#include "server/RedisEventLog.h"

namespace {

using Entry = EventLog::Entry;
using namespace std::string_literals;

// One node's log with what it was handed.
struct Node {
    explicit Node(RedisLogOptions options) : log(std::move(options)) {
        QObject::connect(&log, &EventLog::Arrived, [this](const Entry& e) {
            entries.push_back(e);
            if (!log.Node()) ++beforeReady;
        });
        QObject::connect(&log, &EventLog::NodeLost, [this](int n) { lost.push_back(n); });
        QObject::connect(&log, &EventLog::ReachableChanged,
                         [this](bool r) { reachability.push_back(r); });
        QObject::connect(&log, &EventLog::Ready, [this] { ++ready; });
        QObject::connect(&log, &EventLog::Restore, [this](const std::string& state) {
            restored.push_back(state);
            entriesAtRestore = entries.size();
        });
    }
    std::vector<std::string> Bodies() const {
        std::vector<std::string> b;
        for (const Entry& e : entries) b.push_back(e.body);
        return b;
    }

    RedisEventLog log;
    std::vector<Entry> entries;
    size_t beforeReady = 0;
    std::vector<int> lost;
    std::vector<bool> reachability;
    int ready = 0;
    std::vector<std::string> restored;
    size_t entriesAtRestore = 0;
};

class RedisEventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(m_redis.Start(&error)) << error.toStdString();
    }

    RedisLogOptions Options() const {
        RedisLogOptions o;
        o.address = m_redis.Address();
        o.prefix = "test:";
        // Short, but long enough for a busy machine not to miss a beat.
        o.heartbeatMs = 100;
        o.heartbeatTtlMs = 1000;
        o.retryFirstMs = 10;
        o.retryLastMs = 100;
        o.blockMs = 200;
        o.stallMs = 1000;
        return o;
    }
    std::unique_ptr<Node> StartNode(RedisLogOptions options) {
        auto n = std::make_unique<Node>(std::move(options));
        n->log.Start();
        return n;
    }
    std::unique_ptr<Node> StartNode() { return StartNode(Options()); }
    static bool WaitReady(Node& n) {
        return QTest::qWaitFor([&] { return n.ready > 0; }, 10000);
    }
    static bool WaitEntries(Node& n, size_t count) {
        return QTest::qWaitFor([&] { return n.entries.size() >= count; }, 20000);
    }

    // The order is one, each entry is there once, and each node's appends keep their order.
    static void ExpectOneOrder(const std::vector<Node*>& nodes, size_t count) {
        for (Node* n : nodes) {
            ASSERT_TRUE(WaitEntries(*n, count));
            EXPECT_EQ(n->entries.size(), count);
        }
        const std::vector<Entry>& first = nodes.front()->entries;
        for (size_t i = 1; i < first.size(); ++i)
            ASSERT_LT(std::pair(first[i - 1].major, first[i - 1].minor),
                      std::pair(first[i].major, first[i].minor));
        for (Node* n : nodes) {
            for (size_t i = 0; i < count; ++i) {
                const Entry& a = first[i];
                const Entry& b = n->entries[i];
                ASSERT_TRUE(a.major == b.major && a.minor == b.minor && a.node == b.node &&
                            a.body == b.body)
                    << "entry " << i << " differs on node " << n->log.Node();
            }
        }
    }

    RedisServer m_redis;
};

// A body that is unlike any other and not text.
std::string Body(int node, int i) {
    return "\0"s + std::to_string(node) + "\r\n" + std::to_string(i) + "\xff";
}

TEST_F(RedisEventLogTest, EveryNodeIsHandedEveryEntryInOneOrder) {
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < 3; ++i) nodes.push_back(StartNode());
    for (auto& n : nodes) EXPECT_EQ(n->log.Node(), 0) << "no number before Ready";
    std::set<int> numbers;
    for (auto& n : nodes) {
        ASSERT_TRUE(WaitReady(*n));
        EXPECT_TRUE(n->log.Reachable());
        numbers.insert(n->log.Node());
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3}));
    // Interleaved, with one body far larger than a socket's buffer.
    const std::string big(3 * 1024 * 1024, '\x81');
    for (int i = 0; i < 300; ++i)
        for (size_t k = 0; k < nodes.size(); ++k)
            nodes[k]->log.Append(i == 150 && k == 1 ? big : Body(nodes[k]->log.Node(), i));
    ExpectOneOrder({nodes[0].get(), nodes[1].get(), nodes[2].get()}, 900);
    std::map<int, std::vector<std::string>> byNode;
    for (const Entry& e : nodes[0]->entries) byNode[e.node].push_back(e.body);
    for (size_t k = 0; k < nodes.size(); ++k) {
        const int node = nodes[k]->log.Node();
        ASSERT_EQ(byNode[node].size(), 300u);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(byNode[node][i], i == 150 && k == 1 ? big : Body(node, i))
                << node << " " << i;
    }
    for (auto& n : nodes) EXPECT_TRUE(n->lost.empty());
}

TEST_F(RedisEventLogTest, ANewNodeIsHandedWhatWasThereBeforeItIsReady) {
    auto empty = StartNode();
    ASSERT_TRUE(WaitReady(*empty)) << "an empty log is ready at once";
    EXPECT_TRUE(empty->entries.empty());
    for (int i = 0; i < 100; ++i) empty->log.Append(Body(1, i));
    ASSERT_TRUE(WaitEntries(*empty, 100));

    // Reads smaller than the log, so the replay takes several.
    RedisLogOptions small = Options();
    small.readBatch = 7;
    auto late = StartNode(small);
    // Appended before the new node has its number: sent once it has.
    late->log.Append("early");
    ASSERT_TRUE(WaitReady(*late));
    EXPECT_EQ(late->log.Node(), 2);
    EXPECT_GE(late->beforeReady, 100u) << "everything there at its start came before Ready";
    empty->log.Append("after");
    ExpectOneOrder({empty.get(), late.get()}, 102);
    EXPECT_EQ(late->entries[99].body, Body(1, 99));
    const std::vector<std::string> bodies = late->Bodies();
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "early"), 1);
    EXPECT_EQ(late->ready, 1);
}

TEST_F(RedisEventLogTest, AnEntryWrittenTwiceIsHandedOverOnce) {
    auto a = StartNode();
    ASSERT_TRUE(WaitReady(*a));
    a->log.Append("once");
    ASSERT_TRUE(WaitEntries(*a, 1));
    // As Redis holds an append whose reply was lost and which was sent again.
    const auto range = m_redis.Call({"XRANGE", "test:log", "-", "+"});
    ASSERT_TRUE(range && range->elements.size() == 1);
    std::vector<std::string> again{"XADD", "test:log", "*"};
    for (const RedisReply& f : range->elements[0].elements[1].elements) again.push_back(f.text);
    ASSERT_TRUE(m_redis.Call(again));
    // And an entry some other program wrote.
    ASSERT_TRUE(m_redis.Call({"XADD", "test:log", "*", "x", "y"}));
    a->log.Append("next");
    ASSERT_TRUE(WaitEntries(*a, 2));
    auto b = StartNode();
    ASSERT_TRUE(WaitReady(*b));
    for (Node* n : {a.get(), b.get()})
        EXPECT_EQ(n->Bodies(), (std::vector<std::string>{"once", "next"}));
}

TEST_F(RedisEventLogTest, ANodeWhoseHeartbeatStopsIsReportedLostOnceByEachOther) {
    auto a = StartNode();
    auto b = StartNode();
    auto c = StartNode();
    for (Node* n : {a.get(), b.get(), c.get()}) ASSERT_TRUE(WaitReady(*n));
    const int gone = c->log.Node();
    // Everyone has seen everyone alive.
    a->log.Append("all here");
    for (Node* n : {a.get(), b.get(), c.get()}) ASSERT_TRUE(WaitEntries(*n, 1));
    c.reset();
    for (Node* n : {a.get(), b.get()})
        ASSERT_TRUE(QTest::qWaitFor([&] { return !n->lost.empty(); }, 5000));
    // A node started later finds the dead one too, once a heartbeat's lifetime has passed;
    // by then the others have looked several times more.
    auto d = StartNode();
    ASSERT_TRUE(WaitReady(*d));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->lost.empty(); }, 5000));
    for (Node* n : {a.get(), b.get(), d.get()})
        EXPECT_EQ(n->lost, std::vector<int>{gone}) << "on node " << n->log.Node();
}

TEST_F(RedisEventLogTest, ANodeCutOffForLongIsLostToTheOthersAndToItselfAndResendsItsAppends) {
    TcpRelay relay(m_redis.Port());
    ASSERT_NE(relay.Port(), 0);
    RedisLogOptions viaRelay = Options();
    viaRelay.address.port = relay.Port();
    auto a = StartNode(viaRelay);
    ASSERT_TRUE(WaitReady(*a));
    auto b = StartNode();
    ASSERT_TRUE(WaitReady(*b));
    b->log.Append("b is here");
    for (Node* n : {a.get(), b.get()}) ASSERT_TRUE(WaitEntries(*n, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->log.Reachable(); }, 5000));

    // Redis takes these, but their replies never come back: a has to send them again.
    relay.SwallowAnswers();
    for (int i = 0; i < 5; ++i) a->log.Append(Body(1, i));
    ASSERT_TRUE(WaitEntries(*b, 6));
    relay.Cut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a->log.Reachable(); }, 5000));
    for (int i = 5; i < 8; ++i) a->log.Append(Body(1, i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b->lost.empty(); }, 5000));
    EXPECT_EQ(b->lost, std::vector<int>{1});

    ASSERT_TRUE(relay.Mend());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a->lost.empty(); }, 5000))
        << "back after its heartbeat expired, the node knows the others counted it lost";
    EXPECT_EQ(a->lost, std::vector<int>{1});
    ExpectOneOrder({a.get(), b.get()}, 9);
    std::vector<std::string> expected{"b is here"};
    for (int i = 0; i < 8; ++i) expected.push_back(Body(1, i));
    EXPECT_EQ(a->Bodies(), expected);
    EXPECT_EQ(a->reachability, (std::vector<bool>{true, false, true}));
    const auto stored = m_redis.Call({"XLEN", "test:log"});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->integer, 14) << "the five without a reply are in Redis twice";

    // Alive again, it is reported again when it goes again.
    b->log.Append("a is back");
    ASSERT_TRUE(WaitEntries(*a, 10));
    a.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->lost.size() == 2; }, 5000));
}

TEST_F(RedisEventLogTest, AHeldEventLoopKeepsItsHeartbeatUntilTheNodeCountsAsStuck) {
    const struct {
        int stuckMs;
        bool alive;
    } cases[] = {{30000, true}, {100, false}};
    for (const auto& c : cases) {
        RedisLogOptions o = Options();
        o.prefix = "held" + std::to_string(c.stuckMs) + ":";
        o.heartbeatMs = 50;
        o.heartbeatTtlMs = 300;
        o.stuckMs = c.stuckMs;
        auto a = StartNode(o);
        ASSERT_TRUE(WaitReady(*a));
        const std::string key = a->log.HeartbeatKey(a->log.Node());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto ttl = m_redis.Call({"PTTL", key});
                return ttl && ttl->integer > 0;
            },
            5000));
        // A turn of the event loop far longer than the heartbeat's lifetime, as applying the
        // departure of thousands can take; holding it is the point, not a wait.
        QThread::msleep(3 * o.heartbeatTtlMs);
        const auto ttl = m_redis.CallHolding({"PTTL", key});
        ASSERT_TRUE(ttl);
        EXPECT_EQ(ttl->integer > 0, c.alive) << "stuck after " << c.stuckMs << " ms";
        if (!c.alive) {
            // Turning again, the node knows the others may have counted it lost.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !a->lost.empty(); }, 5000));
            EXPECT_EQ(a->lost, std::vector<int>{a->log.Node()});
        } else {
            EXPECT_TRUE(a->lost.empty());
        }
    }
}

class RedisRestartTest : public RedisEventLogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RedisRestartTest, AppendsMadeWhileRedisIsAwayArriveOnceInOrder) {
    const bool saved = GetParam();
    auto a = StartNode();
    auto b = StartNode();
    for (Node* n : {a.get(), b.get()}) ASSERT_TRUE(WaitReady(*n));
    for (int i = 0; i < 10; ++i) a->log.Append(Body(1, i));
    for (Node* n : {a.get(), b.get()}) ASSERT_TRUE(WaitEntries(*n, 10));
    if (saved) {
        ASSERT_TRUE(m_redis.Call({"SAVE"}));
    }

    m_redis.Kill();
    for (Node* n : {a.get(), b.get()}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !n->log.Reachable(); }, 5000));
        EXPECT_EQ(n->reachability, (std::vector<bool>{true, false}));
    }
    for (int i = 10; i < 20; ++i) a->log.Append(Body(1, i));
    for (int i = 0; i < 5; ++i) b->log.Append(Body(2, i));
    QString error;
    ASSERT_TRUE(m_redis.Restart(&error)) << error.toStdString();
    for (Node* n : {a.get(), b.get()})
        ASSERT_TRUE(QTest::qWaitFor([&] { return n->log.Reachable(); }, 5000));
    ExpectOneOrder({a.get(), b.get()}, 25);
    std::vector<std::string> fromA, fromB;
    for (const Entry& e : a->entries) {
        (e.node == 1 ? fromA : fromB).push_back(e.body);
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fromA[i], Body(1, i));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fromB[i], Body(2, i));
    for (Node* n : {a.get(), b.get()}) {
        EXPECT_EQ(n->reachability, (std::vector<bool>{true, false, true}));
        EXPECT_TRUE(n->lost.empty()) << "nobody was away for a heartbeat's lifetime";
    }
    // A node that comes now gets a number no other has, whatever Redis kept.
    auto c = StartNode();
    ASSERT_TRUE(WaitReady(*c));
    EXPECT_EQ(c->log.Node(), 3);
}

INSTANTIATE_TEST_SUITE_P(EmptyOrSaved, RedisRestartTest, ::testing::Bool());

// The id of a stream entry as Redis writes it.
std::string IdOf(const Entry& e) { return std::to_string(e.major) + "-" + std::to_string(e.minor); }

TEST_F(RedisEventLogTest, ANewNodeStartsFromTheStoredStateAndIsHandedOnlyWhatFollows) {
    auto a = StartNode();
    ASSERT_TRUE(WaitReady(*a));
    for (int i = 0; i < 5; ++i) a->log.Append(Body(1, i));
    ASSERT_TRUE(WaitEntries(*a, 5));
    const std::string state = "\0state\r\n\xff"s;
    a->log.Snapshot(a->entries[2].major, a->entries[2].minor, state);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto r = m_redis.Call({"HGET", "test:state", "id"});
        return r && r->text == IdOf(a->entries[2]);
    }));
    // An older state handed later does not replace it.
    a->log.Snapshot(a->entries[1].major, a->entries[1].minor, "older");
    a->log.Append("after");
    ASSERT_TRUE(WaitEntries(*a, 6));

    auto b = StartNode();
    ASSERT_TRUE(WaitReady(*b));
    ASSERT_EQ(b->restored, std::vector<std::string>{state});
    EXPECT_EQ(b->entriesAtRestore, 0u) << "the state comes before any entry";
    EXPECT_EQ(b->Bodies(), (std::vector<std::string>{Body(1, 3), Body(1, 4), "after"}));
    // A state that covers the whole stream leaves nothing to wait for.
    b->log.Snapshot(b->entries.back().major, b->entries.back().minor, "all");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto r = m_redis.Call({"HGET", "test:state", "id"});
        return r && r->text == IdOf(b->entries.back());
    }));
    auto c = StartNode();
    ASSERT_TRUE(WaitReady(*c));
    EXPECT_EQ(c->restored, std::vector<std::string>{"all"});
    EXPECT_TRUE(c->entries.empty());
}

TEST_F(RedisEventLogTest, TrimmingKeepsEveryEntryALiveNodeHasNotReportedApplied) {
    auto a = StartNode();
    auto b = StartNode();
    for (Node* n : {a.get(), b.get()}) ASSERT_TRUE(WaitReady(*n));
    for (int i = 0; i < 10; ++i) a->log.Append(Body(1, i));
    ExpectOneOrder({a.get(), b.get()}, 10);
    const std::vector<Entry> e = a->entries;
    const auto call = [&](std::vector<std::string> args) {
        const auto r = m_redis.Call(std::move(args));
        return r ? r->text : std::string();
    };
    const auto firstId = [&] {
        const auto r = m_redis.Call({"XRANGE", "test:log", "-", "+", "COUNT", "1"});
        return r && !r->elements.empty() ? r->elements[0].elements[0].text : std::string();
    };
    const auto length = [&] {
        const auto r = m_redis.Call({"XLEN", "test:log"});
        return r ? r->integer : -1;
    };
    // The first state trims nothing: a node may be reading from the start.
    a->log.Snapshot(e[1].major, e[1].minor, "s1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return call({"HGET", "test:state", "id"}) == IdOf(e[1]); }));
    EXPECT_EQ(length(), 10);
    // The second node has applied up to the fourth entry only.
    b->log.Snapshot(e[3].major, e[3].minor, "s3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return call({"HGET", "test:applied", "2"}) == IdOf(e[3]); }));
    a->log.Snapshot(e[7].major, e[7].minor, "s7");
    ASSERT_TRUE(QTest::qWaitFor([&] { return call({"HGET", "test:state", "id"}) == IdOf(e[7]); }));
    // Trimmed behind the older state, never past what the second node has applied.
    const std::string first = firstId();
    EXPECT_TRUE(first == IdOf(e[1]) || first == IdOf(e[3])) << first;
    EXPECT_LT(length(), 10);
    // Once the second node's heartbeat has run out, it no longer holds the trimming back.
    b.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a->lost.empty(); }, 5000));
    a->log.Snapshot(e[9].major, e[9].minor, "s9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return call({"HGET", "test:state", "id"}) == IdOf(e[9]); }));
    EXPECT_EQ(firstId(), IdOf(e[7]));
    EXPECT_EQ(length(), 3);
    const auto reported = m_redis.Call({"HEXISTS", "test:applied", "2"});
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->integer, 0) << "a dead node's report is dropped";
    // A node starting now gets the whole picture: the state, then what follows it.
    auto c = StartNode();
    ASSERT_TRUE(WaitReady(*c));
    EXPECT_EQ(c->restored, std::vector<std::string>{"s9"});
    a->log.Append("next");
    ASSERT_TRUE(WaitEntries(*c, 1));
    EXPECT_EQ(c->Bodies(), std::vector<std::string>{"next"});
}

}  // namespace
