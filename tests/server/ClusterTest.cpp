// Three real servers in one process sharing one event log in memory, with real clients over
// loopback spread over them: the rooms, lessons, chat, logins and blocks hold across nodes as on
// one server.
#include <QDate>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "MemoryEventLog.h"
#include "RecordedExchange.h"
#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "server/ClusterEntry.h"

namespace {

const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";

// Only whole texts count. A repeat that differs in one character is not found, so a count of one
// says nothing about near copies.
long CountOf(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// Each server is built from m_options when its node starts, so a test that needs other options
// sets them before it calls StartNodes. Nodes are named by their index in m_nodes, counted from 0,
// which need not be the number their log gives them.
class ClusterTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        for (const char* name : {"Teach", "Teach2"}) AddAccount(name, 4, "pw");
        for (const char* name : {"Ann", "Bob", "Cat"}) AddAccount(name, 1, "pw");
        AddAccount("Admin", 5, "pw");
    }

    void StartNodes(int count = 3) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(StartNode(true));
    }

    // A node joining now: from the latest state the nodes handed the log, or from the log's
    // first entry.
    bool StartNode(bool fromState, QString* error = nullptr) {
        // The server takes ownership of the log, so a plain pointer is kept aside for the tests to
        // cut the log off, read its node number or hand it a state. The log has to be set before
        // Start.
        auto log = m_hub.Attach(fromState);
        auto* raw = log.get();
        auto node = std::make_unique<ClassroomServer>(m_options);
        node->SetEventLog(std::move(log));
        QString why;
        if (!node->Start(&why)) {
            if (error) *error = why;
            return false;
        }
        // Both lists grow only after a successful start, which keeps m_logs[i] the log of
        // m_nodes[i]. A node that fails to start is destroyed on return and leaves no gap in the
        // numbering.
        m_logs.push_back(raw);
        m_nodes.push_back(std::move(node));
        return true;
    }

    // Until the nodes hold the same state; a newcomer on another node is then shown the same.
    void ExpectSameState(const std::vector<int>& nodes) {
        // Each node is compared with the first one listed. Nodes take entries from the log in
        // their own time, so the comparison is repeated for up to five seconds while events are
        // processed.
        for (int n : nodes)
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return m_nodes[size_t(n)]->ReplicatedState() ==
                           m_nodes[size_t(nodes[0])]->ReplicatedState();
                },
                5000))
                << "node " << n << " holds other rooms than node " << nodes[0];
    }

    std::unique_ptr<ServerTestClient> On(int node) {
        return std::make_unique<ServerTestClient>(m_nodes[static_cast<size_t>(node)]->Port());
    }

    // Logs in, enters room 0 and waits for its board, so the caller starts with a member who is
    // already in the room. Failures are recorded with EXPECT because the ASSERT macros cannot be
    // used in a function that returns a value; the client is returned either way.
    std::unique_ptr<ServerTestClient> InClassroomOn(int node, const std::string& name) {
        auto c = On(node);
        EXPECT_TRUE(c->LogIn(name, "pw")) << name;
        c->Send("[209]0");
        EXPECT_TRUE(c->WaitForPrefix("[200]00").has_value()) << name;
        c->Sync(name);
        return c;
    }

    // Counts entries in the shared log, not what the nodes did with them. Several nodes may add an
    // entry for the same event, so tests compare this number with the texts the clients received.
    // Bodies that do not decode are skipped.
    long EntriesOf(ClusterEntry::Kind kind) const {
        return std::count_if(m_hub.Entries().begin(), m_hub.Entries().end(),
                             [&](const EventLog::Entry& e) {
                                 const auto d = ClusterEntry::Decode(e.body);
                                 return d && d->kind == kind;
                             });
    }

    MemoryEventLogHub m_hub;  // outlives the nodes
    // Each log belongs to its server, so these pointers are valid only while m_nodes holds the
    // servers.
    std::vector<MemoryEventLog*> m_logs;
    std::vector<std::unique_ptr<ClassroomServer>> m_nodes;
};

TEST(ClusterEntryTest, EveryFieldSurvivesAndABrokenBodyIsRefused) {
    ClusterEntry e;
    e.kind = ClusterEntry::Kind::AbsenceEnd;
    // The values are picked to break a careless encoding: session and wallMs do not fit in 32
    // bits, serial is negative, and the text holds a zero byte, a brace and a byte that is not
    // valid UTF-8. The explicit length 5 keeps the zero byte from ending the text.
    e.session = (qint64(1) << 40) + 7;
    e.wallMs = 1735000000123;
    e.node = 3;
    e.level = 4;
    e.serial = -2;
    e.id = 99;
    e.text = std::string("a\0b}\xFF", 5);
    e.address = "::1";
    const std::string body = e.Encode();
    const auto back = ClusterEntry::Decode(body);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kind, e.kind);
    EXPECT_EQ(back->session, e.session);
    EXPECT_EQ(back->wallMs, e.wallMs);
    EXPECT_EQ(std::tie(back->node, back->level, back->serial, back->id),
              std::tie(e.node, e.level, e.serial, e.id));
    EXPECT_EQ(back->text, e.text);
    EXPECT_EQ(back->address, e.address);
    for (size_t cut = 0; cut < body.size(); ++cut)
        EXPECT_FALSE(ClusterEntry::Decode(body.substr(0, cut)).has_value()) << cut;
    EXPECT_FALSE(ClusterEntry::Decode(body + "x").has_value());
    std::string unknown = body;
    // The length is still right here, so the body can only be refused for the value of this byte.
    unknown[1] = 100;
    EXPECT_FALSE(ClusterEntry::Decode(unknown).has_value());
}

TEST_F(ClusterTest, MovesOnOneNodeReachTheMembersOnTheOthersInOrder) {
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    // Everyone sees everyone arrive, whatever node they came through.
    EXPECT_TRUE(t->Expect("[209]00{Bob}" + kStudent + "<127.0.0.1>1"));
    const std::vector<std::string> moves = {"HH", "HI", "IJ", "GG", "JK"};
    for (const auto& mv : moves) t->Send("[202]000" + mv + "{Teach}");
    for (auto* c : {t.get(), ann.get(), bob.get()})
        for (const auto& mv : moves)
            EXPECT_TRUE(c->Expect("[202]000" + mv + "{Teach}" + kTeacher)) << mv;
    // The board of a newcomer on the third node is the one the moves made.
    auto cat = On(2);
    ASSERT_TRUE(cat->LogIn("Cat", "pw"));
    cat->Send("[209]0");
    // Cat has level 1 and is shown <-> where the teacher above was shown Bob's address.
    EXPECT_TRUE(cat->Expect("[211]00{Teach}" + kTeacher + "<->4"));
    EXPECT_TRUE(cat->Expect("[211]00{Ann}" + kStudent + "<->1"));
    EXPECT_TRUE(cat->Expect("[211]00{Bob}" + kStudent + "<->1"));
    // After the room number 00 come 005 twice, for the five moves, and then the moves themselves,
    // each with a leading 0: 0HH, 0HI, 0IJ, 0GG, 0JK.
    EXPECT_TRUE(cat->Expect("[200]000050050HH0HI0IJ0GG0JK"));
    // Relayed once on each node: nobody hears a move twice.
    const auto rest = ann->Sync("Ann");
    EXPECT_FALSE(HasPrefix(rest, "[202]")) << "a move relayed twice";
}

TEST_F(ClusterTest, WhatAClientSendsBeforeItsLoginIsConfirmedFollowsIt) {
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    auto ann = On(1);
    // The three requests go out without waiting for an answer, so the last two can reach the node
    // before the login has come back from the log. They must be neither dropped nor taken as sent
    // by somebody not logged in.
    ann->Send(ToServer::Login("Ann", "pw", "021"));
    ann->Send("[209]0");
    ann->Send("[100]00{Ann}first words");
    EXPECT_TRUE(ann->Expect("[005]{Ann}" + kStudent + "<->1"));
    EXPECT_TRUE(ann->WaitForPrefix("[200]00").has_value());
    EXPECT_TRUE(t->Expect("[209]00{Ann}" + kStudent + "<127.0.0.1>1"));
    EXPECT_TRUE(t->Expect("[100]00{Ann}" + kStudent + "<1>first words"));
}

TEST_F(ClusterTest, ALostNodeTakesItsUsersOutOfTheRooms) {
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(1, "Bob");
    auto cat = InClassroomOn(2, "Cat");
    // Two nodes notice; the second report changes nothing.
    const int lost = m_logs[1]->Node();
    // The hub knows nodes by the number their log carries, so that number is passed and not the
    // index 1.
    m_hub.DeclareLost(lost);
    EXPECT_TRUE(t->Expect("[009]{Ann}" + kStudent));
    EXPECT_TRUE(t->Expect("[210]00{Ann}" + kStudent));
    EXPECT_TRUE(cat->Expect("[009]{Bob}" + kStudent));
    // The lost node closes its own connections: its users come back through another node.
    EXPECT_TRUE(ann->WaitClosed());
    EXPECT_TRUE(bob->WaitClosed());
    auto back = InClassroomOn(2, "Ann");
    EXPECT_TRUE(t->Expect("[209]00{Ann}" + kStudent + "<127.0.0.1>1"));
    // The exchange with the server gives any second [009] already on its way time to arrive before
    // the texts are counted.
    const auto seen = t->Sync("Teach");
    EXPECT_EQ(CountOf(t->Received(), "[009]{Ann}" + kStudent), 1);
    EXPECT_EQ(CountOf(t->Received(), "[009]{Bob}" + kStudent), 1);
    // The log holds three reports of the same loss, yet each user was announced as gone once:
    // applying a repeated report has no effect.
    EXPECT_EQ(EntriesOf(ClusterEntry::Kind::NodeLost), 3);
}

TEST_F(ClusterTest, ANodeShuttingDownTellsTheOthersItsUsersAreGone) {
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    // The spy is set up before Shutdown so that a signal sent during the call is not missed. The
    // check below accepts one that has already come and otherwise waits for it.
    QSignalSpy finished(m_nodes[1].get(), &ClassroomServer::Finished);
    m_nodes[1]->Shutdown();
    EXPECT_TRUE(t->Expect("[009]{Ann}" + kStudent));
    EXPECT_TRUE(ann->WaitClosed());
    EXPECT_TRUE(finished.count() == 1 || finished.wait(5000));
    // A node that leaves in order is reported by a single entry, unlike the three for a node that
    // was declared lost.
    EXPECT_EQ(EntriesOf(ClusterEntry::Kind::NodeLost), 1);
    t->Sync("Teach");
    EXPECT_EQ(CountOf(t->Received(), "[009]{Ann}" + kStudent), 1);
}

TEST_F(ClusterTest, BlocksSetOnOneNodeRefuseLoginsOnTheOthers) {
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    t->Send("[300]");
    t->Send("[501]127.0.0.1");
    // The braces hold the temporary blocks and the angle brackets the permanent ones, each address
    // followed by a bar. The teacher has the blocked address too and stays connected: a block
    // refuses logins and does not close what is open.
    ASSERT_TRUE(t->Expect("[500]{127.0.0.1|}<>"));
    for (int node : {1, 2}) {
        auto blocked = On(node);
        blocked->Send(ToServer::Login("Ann", "pw", "021"));
        EXPECT_TRUE(blocked->Expect("[401]")) << node;
    }
    // The lesson's end lifts the temporary block on every node.
    t->Send("[306]");
    ASSERT_TRUE(t->WaitForPrefix("[306]").has_value());
    auto after = On(2);
    EXPECT_TRUE(after->LogIn("Ann", "pw"));
    // A permanent block is stored once and holds everywhere.
    t->Send("[503]127.0.0.*");
    ASSERT_TRUE(t->Expect("[500]{}<127.0.0.*|>"));
    auto refused = On(1);
    refused->Send(ToServer::Login("Bob", "pw", "021"));
    EXPECT_TRUE(refused->Expect("[401]"));
    t->Send("[504]127.0.0.*");
    ASSERT_TRUE(t->Expect("[500]{}<>"));
    auto welcome = On(1);
    EXPECT_TRUE(welcome->LogIn("Bob", "pw"));
    // The two stored entries are the permanent block and its removal. The temporary block was
    // never stored; it went round like any other request.
    EXPECT_EQ(EntriesOf(ClusterEntry::Kind::Stored), 2);
}

TEST_F(ClusterTest, SettingsStoredOnOneNodeApplyOnAll) {
    StartNodes();
    auto ann = On(2);
    ASSERT_TRUE(ann->LogIn("Ann", "pw"));
    auto admin = On(0);
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[318]6");
    EXPECT_TRUE(admin->Expect("[318]"));
    // Ann was online when the setting changed and Bob logs in afterwards, so the two checks cover
    // the announcement and what a login is told. The request carries 6 and both are told 7.
    EXPECT_TRUE(ann->Expect(ServerMessages::OpenRooms(7)));
    // A newcomer on another node is told the rooms as stored.
    auto bob = On(1);
    ASSERT_TRUE(bob->LogIn("Bob", "pw"));
    EXPECT_TRUE(bob->Expect(ServerMessages::OpenRooms(7)));
    admin->Send("[320]Class starts at nine");
    ASSERT_TRUE(admin->Expect("[320]"));
    auto t = InClassroomOn(1, "Teach");
    // The notice comes during the login, which InClassroomOn has already read past, so it is
    // looked for among all texts received and not waited for.
    EXPECT_TRUE(HasPrefix(t->Received(), "[002]{Class starts at nine}"));
}

TEST_F(ClusterTest, ARollCallEndsOnceThoughEveryNodesTimerFires) {
    m_options.rollCallMs = 100;
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    t->Send("[300]");
    t->Send("[305]");
    ASSERT_TRUE(bob->Expect("[305]"));
    bob->Send("[105]");
    EXPECT_TRUE(ann->Expect("[316]Bob"));
    // Wait for the last node's timer entry, then for what it could have caused.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return EntriesOf(ClusterEntry::Kind::RollCallEnd) == 3; }, 5000));
    const auto rest = ann->Sync("Ann");
    EXPECT_EQ(CountOf(ann->Received(), "[316]Bob"), 1);
    t->Sync("Teach");
    EXPECT_EQ(CountOf(t->Received(), "[316]Bob"), 1);
}

TEST_F(ClusterTest, TheDaysRecordHasEachEventOnceInTheLogsOrder) {
    StartNodes();
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    // Play makes its own assertions, and a fatal one would only leave Play. The wrapper ends this
    // test as well, before it compares a record that is incomplete.
    ASSERT_NO_FATAL_FAILURE(recorded_exchange::Play(*t, *ann, *bob));
    auto admin = On(2);
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    const std::string day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    admin->Send("[309]" + day + ".lcr");
    ASSERT_TRUE(admin->WaitForPrefix("[309]2").has_value());
    std::vector<std::string> events;
    // Lines are read until the one with Teach's move HI or until a second passes without another,
    // so a record that is too short ends the loop and fails the comparison.
    while (const auto line = admin->WaitForPrefix("[309]3", 1000)) {
        // Drops the [309]3 of the answer and the ten characters after it, 16 in all, so that the
        // event begins with its own code.
        const std::string event = line->substr(16);
        // Each node starts its part of the day's file with a snapshot of the board.
        if (event.rfind("[300]", 0) != 0) events.push_back(event);
        if (event.find("HI{Teach}") != std::string::npos) break;
    }
    EXPECT_EQ(events, recorded_exchange::Events());
}

TEST_F(ClusterTest, ANodeCutOffFromTheLogTakesNoNewConnectionsUntilItIsBack) {
    StartNodes(2);
    LogCatcher log;
    auto t = InClassroomOn(0, "Teach");
    // The port is noted while the node still listens. It is needed to show that connections are
    // refused meanwhile and that the node returns on the same port.
    const quint16 port = m_nodes[1]->Port();
    auto ann = InClassroomOn(1, "Ann");
    m_logs[1]->SetReachable(false);
    EXPECT_EQ(log.Count("cannot be reached"), 1);
    QTcpSocket refused;
    refused.connectToHost(QStringLiteral("127.0.0.1"), port);
    // Only new connections are turned away: Ann's stays open and is used next.
    EXPECT_FALSE(refused.waitForConnected(2000));
    // What its users say meanwhile is kept and goes round once the log is back.
    ann->Send("[100]00{Ann}still here");
    m_logs[1]->SetReachable(true);
    EXPECT_EQ(log.Count("reached again"), 1);
    EXPECT_TRUE(t->Expect("[100]00{Ann}" + kStudent + "<1>still here"));
    EXPECT_EQ(m_nodes[1]->Port(), port);
    auto bob = On(1);
    EXPECT_TRUE(bob->LogIn("Bob", "pw"));
}

TEST_F(ClusterTest, ANodeStartedFromTheStateHoldsWhatOneReplayingTheWholeLogHolds) {
    // Every node hands the log its state after each entry.
    m_options.snapshotEvery = 1;
    StartNodes();
    // The guest comes first and stays to the end, so the state also holds a member without an
    // account, under a name the server chose.
    auto guest = On(2);
    guest->Send(ToServer::Login("guest", "", "021"));
    const auto guestName = ProtocolMessage::Recognise(*guest->WaitForPrefix("[006]"))->Brace();
    ASSERT_TRUE(guestName.has_value());
    guest->Send("[209]0");
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(1, "Bob");
    auto cat = InClassroomOn(2, "Cat");
    for (const char* request : {"[202]000HH{Teach}", "[202]000HI{Teach}", "[202]000IJ{Teach}",
                                "[203]00{Teach}", "[212]00002HHA{Teach}"})
        t->Send(request);
    ASSERT_TRUE(cat->Expect("[212]00002HHA{Teach}" + kTeacher));
    ann->Send("[100]00{Ann}morning");
    bob->Send("[101]{Teach}<Bob>a question");
    ASSERT_TRUE(t->Expect("[101]{Teach}<Bob>a question"));
    t->Send("[300]");
    t->Send("[301]00{Cat}");
    t->Send("[501]10.1.2.3");
    ASSERT_TRUE(cat->Expect("[301]00{Cat}"));
    // Ann and Bob go with their node; Ann comes back through another, Bob stays away.
    m_hub.DeclareLost(m_logs[1]->Node());
    ASSERT_TRUE(t->Expect("[009]{Bob}" + kStudent));
    auto back = InClassroomOn(2, "Ann");
    ASSERT_TRUE(t->Expect("[209]00{Ann}" + kStudent + "<127.0.0.1>1"));
    t->Sync("Teach");
    ExpectSameState({0, 2});
    // Once the state covers every entry, a node started from it has nothing older to replay, while
    // the other node has to rebuild everything from the first entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_hub.StateCovers() == m_hub.Entries().size(); }));
    const size_t covered = m_hub.StateCovers();

    ASSERT_TRUE(StartNode(true));   // node 3
    ASSERT_TRUE(StartNode(false));  // node 4
    // The two are compared at once, without waiting: a started node must already hold what the log
    // had so far.
    EXPECT_EQ(m_nodes[3]->ReplicatedState(), m_nodes[4]->ReplicatedState());
    ExpectSameState({0, 2, 3, 4});
    // The entries after the state apply alike on both.
    t->Send("[202]000JK{Teach}");
    cat->Send("[202]000KL{Cat}");
    back->Send("[100]00{Ann}back again");
    ASSERT_TRUE(t->Expect("[100]00{Ann}" + kStudent + "<1>back again"));
    ExpectSameState({0, 2, 3, 4});
    EXPECT_GT(m_hub.Entries().size(), covered);

    // A newcomer is shown the same room on either, and reaches the members on the others.
    std::vector<std::vector<std::string>> shown;
    for (int node : {3, 4}) {
        auto c = On(node);
        ASSERT_TRUE(c->LogIn("Teach2", "pw"));
        c->Send("[209]0");
        ASSERT_TRUE(c->WaitForPrefix("[200]00").has_value()) << node;
        // The texts are copied before the private message is sent, as that names the node and
        // would make the two lists differ. Teach2 leaves, and the others are told, before the next
        // round, so that both logins find the same people in the room.
        shown.push_back(c->Received());
        c->Send("[101]{Ann}<Teach2>from node " + std::to_string(node));
        EXPECT_TRUE(back->Expect("[101]{Ann}<Teach2>from node " + std::to_string(node)));
        c->Disconnect();
        ASSERT_TRUE(t->WaitForPrefix("[009]{Teach2}").has_value()) << node;
    }
    EXPECT_EQ(shown[0], shown[1]);
    // Teach plays HH, HI and IJ and takes IJ back, then JK and KL follow. That leaves four moves,
    // hence 004 twice.
    EXPECT_EQ(CountOf(shown[0], "[200]000040040HH0HI0JK0KL"), 1);
    EXPECT_EQ(CountOf(shown[0], "[211]00{Teach}" + kTeacher + "<127.0.0.1>4"), 1);
    EXPECT_EQ(CountOf(shown[0], "[211]00{" + *guestName + "}(\xB9\xFD\xBF\xCD)<127.0.0.1>0"), 1);
    EXPECT_EQ(CountOf(shown[0], "[211]00{Bob}" + kStudent + "<127.0.0.1>1"), 0);

    // The members restored on the new nodes are known by their own node: lost with it.
    m_hub.DeclareLost(m_logs[0]->Node());
    EXPECT_TRUE(cat->Expect("[009]{Teach}" + kTeacher));
    cat->Sync("Cat");
    ExpectSameState({2, 3, 4});
}

TEST_F(ClusterTest, ANodeRefusesToStartFromAStateItDoesNotUnderstand) {
    StartNodes(1);
    auto t = InClassroomOn(0, "Teach");
    t->Send("[202]000HH{Teach}");
    ASSERT_TRUE(t->Expect("[202]000HH{Teach}" + kTeacher));
    const std::string state = m_nodes[0]->ReplicatedState();
    const std::vector<std::string> broken = {std::string(),
                                             std::string(1, '\x7f') + state.substr(1),
                                             state.substr(0, 1),
                                             state.substr(0, state.size() / 2),
                                             state.substr(0, state.size() - 1),
                                             state + "x"};
    for (size_t i = 0; i < broken.size(); ++i) {
        // Each state gets a higher position than the one before, so it is the latest when the next
        // node attaches. With 5 entries the broken states are at 6 to 11 and the good one at 12.
        m_logs[0]->Snapshot(qint64(m_hub.Entries().size() + i + 1), 0, broken[i]);
        QString error;
        EXPECT_FALSE(StartNode(true, &error)) << i;
        EXPECT_NE(error.indexOf(QStringLiteral("not understood")), -1) << i;
    }
    // The state as it was still starts a node.
    m_logs[0]->Snapshot(qint64(m_hub.Entries().size() + broken.size() + 1), 0, state);
    ASSERT_TRUE(StartNode(true));
    // The refused nodes were not added to m_nodes, so the one that started has index 1.
    EXPECT_EQ(m_nodes[1]->ReplicatedState(), state);
}

}  // namespace
