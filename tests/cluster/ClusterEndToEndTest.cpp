// Three vorel-server processes started as an operator would (--database and --redis), on a
// real redis-server and a real PostgreSQL cluster on 127.0.0.1, with clients spread over them:
// a lesson across nodes, a second login on another node, a node killed mid-lesson, and the
// day's record written once. One PostgreSQL cluster serves every case.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "../server/ServerTestClient.h"
#include "ClusterProcesses.h"

namespace {

const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
const std::string kStudent = "(\xD1\xA7\xD4\xB1)";

class PostgresEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ClusterProcesses::StopShared(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

bool HasPrefix(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// Whether a text holding `part` has come, taken or not.
bool SeenIn(const ServerTestClient& c, const std::string& part) {
    return std::any_of(c.Received().begin(), c.Received().end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

class ClusterEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(m_cluster.Prepare({{"Teach", 4, "pw"},
                                       {"Ann", 1, "pw"},
                                       {"Bob", 1, "pw"},
                                       {"Cat", 1, "pw"},
                                       {"Admin", 5, "pw"}},
                                      &error))
            << error.toStdString();
    }

    quint16 StartNode() {
        QString error;
        const quint16 port = m_cluster.StartNode(&error);
        EXPECT_NE(port, 0) << error.toStdString();
        return port;
    }
    void StartNodes(int count) {
        for (int i = 0; i < count; ++i) ASSERT_NE(StartNode(), 0);
    }

    std::unique_ptr<ServerTestClient> On(int node) {
        return std::make_unique<ServerTestClient>(m_cluster.Port(node));
    }
    std::unique_ptr<ServerTestClient> InClassroomOn(int node, const std::string& name) {
        auto c = On(node);
        EXPECT_TRUE(c->LogIn(name, "pw")) << name << " on node " << node;
        c->Send("[209]0");
        EXPECT_TRUE(c->WaitForPrefix("[200]00").has_value()) << name;
        c->Sync(name);
        return c;
    }

    // The day's record as node `node` gives it to an administrator, board snapshots left out.
    std::vector<std::string> RecordFrom(int node) {
        auto admin = On(node);
        EXPECT_TRUE(admin->LogIn("Admin", "pw"));
        const std::string day =
            QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
        admin->Send("[309]" + day + ".lcr");
        const auto count = admin->WaitForPrefix("[309]2");
        EXPECT_TRUE(count.has_value());
        std::vector<std::string> events;
        for (int n = count ? std::stoi(count->substr(6)) : 0; n > 0; --n) {
            const auto line = admin->WaitForPrefix("[309]3");
            if (!line) {
                ADD_FAILURE() << "the record stopped with " << n << " lines to come";
                break;
            }
            const std::string event = line->substr(16);
            if (event.rfind("[300]", 0) != 0) events.push_back(event);
        }
        admin->Send("[011]{Admin}");
        return events;
    }

    ClusterProcesses m_cluster;
};

TEST_F(ClusterEndToEndTest, ALessonWithItsMembersOnThreeNodesIsOneLessonAndOneRecord) {
    StartNodes(3);
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    EXPECT_TRUE(t->Expect("[209]00{Bob}" + kStudent + "<127.0.0.1>1"));
    t->Send("[300]");
    for (auto* c : {ann.get(), bob.get()}) {
        EXPECT_TRUE(c->Expect("[300]Ann Bob")) << "the lesson starts with both present";
        EXPECT_TRUE(c->Expect("[304]"));
    }
    const std::vector<std::string> moves = {"HH", "HI", "IJ"};
    for (const auto& mv : moves) t->Send("[202]000" + mv + "{Teach}");
    ann->Send("[100]00{Ann}a question");
    // The teacher on the first node gives Bob on the third the board.
    t->Send("[301]00{Bob}");
    ASSERT_TRUE(bob->Expect("[301]00{Bob}"));
    bob->Send("[202]000GG{Bob}");
    // Everyone sees the same moves in the same order, whichever node they came through.
    const std::vector<std::string> board = {
        "[202]000HH{Teach}" + kTeacher, "[202]000HI{Teach}" + kTeacher,
        "[202]000IJ{Teach}" + kTeacher, "[202]000GG{Bob}" + kStudent};
    for (auto* c : {t.get(), ann.get(), bob.get()}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return SeenIn(*c, board.back()); }, 5000));
        std::vector<std::string> seen;
        for (const std::string& x : c->Received())
            if (x.rfind("[202]", 0) == 0) seen.push_back(x);
        EXPECT_EQ(seen, board);
    }
    for (auto* c : {t.get(), ann.get()})
        EXPECT_TRUE(QTest::qWaitFor([&] { return SeenIn(*c, "<1>a question"); }, 5000));
    // A newcomer on the second node gets the board the moves made and is told of the lesson.
    auto cat = On(1);
    ASSERT_TRUE(cat->LogIn("Cat", "pw"));
    cat->Send("[209]0");
    EXPECT_TRUE(cat->Expect("[200]000040040HH0HI0IJ0GG"));
    t->Send("[306]");
    EXPECT_TRUE(ann->WaitForPrefix("[306]").has_value());
    EXPECT_TRUE(bob->Expect("[303]"));

    // Written once, in the log's order, and the same from every node.
    const std::vector<std::string> record = RecordFrom(2);
    const auto count = [&](const std::string& part) {
        return std::count_if(record.begin(), record.end(), [&](const std::string& e) {
            return e.find(part) != std::string::npos;
        });
    };
    for (const char* part : {"HH{Teach}", "HI{Teach}", "IJ{Teach}", "GG{Bob}", "<1>a question"})
        EXPECT_EQ(count(part), 1) << part;
    const auto at = [&](const std::string& part) {
        return std::find_if(
                   record.begin(), record.end(),
                   [&](const std::string& e) { return e.find(part) != std::string::npos; }) -
               record.begin();
    };
    EXPECT_LT(at("HH{Teach}"), at("HI{Teach}"));
    EXPECT_LT(at("HI{Teach}"), at("IJ{Teach}"));
    EXPECT_LT(at("IJ{Teach}"), at("GG{Bob}"));
    EXPECT_EQ(RecordFrom(0), record);
}

TEST_F(ClusterEndToEndTest, ALoginOnAnotherNodeClosesTheOlderSession) {
    StartNodes(2);
    auto watcher = InClassroomOn(1, "Teach");
    auto first = InClassroomOn(0, "Ann");
    auto second = On(1);
    ASSERT_TRUE(second->LogIn("Ann", "pw"));
    EXPECT_TRUE(first->Expect("[007]"));
    EXPECT_TRUE(watcher->Expect("[210]00{Ann}" + kStudent));
    watcher->Send("[101]{Ann}<Teach>still you?");
    EXPECT_TRUE(second->Expect("[101]{Ann}<Teach>still you?"));
}

TEST_F(ClusterEndToEndTest, ANodeKilledMidLessonLosesOnlyItsUsersWhoComeBackThroughAnother) {
    StartNodes(3);
    auto t = InClassroomOn(0, "Teach");
    auto ann = InClassroomOn(1, "Ann");
    auto bob = InClassroomOn(2, "Bob");
    t->Send("[300]");
    ASSERT_TRUE(ann->Expect("[304]"));
    t->Send("[202]000HH{Teach}");
    ASSERT_TRUE(ann->Expect("[202]000HH{Teach}" + kTeacher));

    m_cluster.Kill(1);
    EXPECT_TRUE(ann->WaitClosed());
    // Once its heartbeat has run out, the others take its user out of the room.
    for (auto* c : {t.get(), bob.get()})
        EXPECT_TRUE(c->WaitForPrefix("[009]{Ann}", 15000).has_value());
    t->Send("[202]000HI{Teach}");
    EXPECT_TRUE(bob->Expect("[202]000HI{Teach}" + kTeacher)) << "the lesson goes on";

    // Back through the third node, into the same lesson and board.
    auto back = On(2);
    ASSERT_TRUE(back->LogIn("Ann", "pw"));
    back->Send("[209]0");
    EXPECT_TRUE(back->Expect("[200]000020020HH0HI"));
    EXPECT_TRUE(t->Expect("[209]00{Ann}" + kStudent + "<127.0.0.1>1"));
    t->Send("[202]000IJ{Teach}");
    EXPECT_TRUE(back->Expect("[202]000IJ{Teach}" + kTeacher));
    // A node started now replays the same rooms.
    ASSERT_NE(StartNode(), 0);
    auto cat = InClassroomOn(3, "Cat");
    EXPECT_TRUE(HasPrefix(cat->Received(), "[200]000030030HH0HI0IJ"));
    EXPECT_TRUE(HasPrefix(cat->Received(), "[211]00{Ann}"));
}

}  // namespace
