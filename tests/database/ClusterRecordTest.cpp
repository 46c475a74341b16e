// Three cluster nodes on one event log in memory, each with a data folder of its own and all on
// one PostgreSQL database: the day's record is written once, in the log's order, opened by one
// snapshot, and every node downloads the same record.
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "../server/MemoryEventLog.h"
#include "../server/RecordedExchange.h"
#include "../server/ServerTestClient.h"
#include "PostgresCluster.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"

namespace {

TEST(ClusterRecordTest, ThreeNodesWriteTheDaysRecordOnceInTheLogsOrder) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    {
        // The accounts go straight into the shared database before a node starts. The block ends
        // this store's life, so the nodes open the database on their own.
        AccountStore store;
        QString error;
        ASSERT_TRUE(store.OpenPostgres(database, &error)) << error.toStdString();
        for (const char* name : {"Ann", "Bob"}) ASSERT_TRUE(store.Add(name, 1, "pw"));
        ASSERT_TRUE(store.Add("Teach", 4, "pw"));
        ASSERT_TRUE(store.Add("Admin", 5, "pw"));
    }
    // The hub and the folders are declared before the nodes. Locals are destroyed in reverse
    // order, so the servers are gone before the folders and the log they work on.
    MemoryEventLogHub hub;
    std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    std::vector<std::unique_ptr<ClassroomServer>> nodes;
    for (int i = 0; i < 3; ++i) {
        dirs.push_back(std::make_unique<QTemporaryDir>());
        ServerOptions options;
        // Port 0 lets the system choose a free port for each node, so three can run side by side;
        // clients ask Port() for the real one.
        options.port = 0;
        options.dataDir = dirs.back()->path();
        options.database = database;
        options.loginDelayMs = 0;
        options.chatPerMinute = options.boardPerMinute = 0;
        auto node = std::make_unique<ClassroomServer>(options);
        // The log is attached before Start, so that the node has it from its first moment of
        // service.
        node->SetEventLog(hub.Attach());
        QString error;
        ASSERT_TRUE(node->Start(&error)) << error.toStdString();
        nodes.push_back(std::move(node));
    }
    // Each person sits on a different node. Waiting for the board of room 0 makes sure that the
    // client is in the classroom before the exchange begins.
    const auto inClassroom = [&](int node, const std::string& name) {
        auto c = std::make_unique<ServerTestClient>(nodes[static_cast<size_t>(node)]->Port());
        EXPECT_TRUE(c->LogIn(name, "pw")) << name;
        c->Send("[209]0");
        EXPECT_TRUE(c->WaitForPrefix("[200]00").has_value()) << name;
        c->Sync(name);
        return c;
    };
    auto t = inClassroom(0, "Teach");
    auto ann = inClassroom(1, "Ann");
    auto bob = inClassroom(2, "Bob");
    // A fatal failure inside Play only leaves Play itself; this wrapper ends the test too, instead
    // of comparing half an exchange.
    ASSERT_NO_FATAL_FAILURE(recorded_exchange::Play(*t, *ann, *bob));

    // These nodes run on the real clock, so the record's name comes from today's date.
    const std::string day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    std::vector<std::string> expected = recorded_exchange::Events();
    expected.insert(expected.begin(), "[300]000000");
    for (int node = 0; node < 3; ++node) {
        ServerTestClient admin(nodes[static_cast<size_t>(node)]->Port());
        ASSERT_TRUE(admin.LogIn("Admin", "pw"));
        admin.Send("[309]" + day + ".lcr");
        ASSERT_TRUE(admin.Expect("[309]2000005")) << "node " << node;
        std::vector<std::string> events;
        // The first 16 characters are cut off: 6 for "[309]3" and 10 for a time stamp such as
        // "<10:15:03>". The time varies between runs, while the event text must not.
        for (size_t i = 0; i < expected.size(); ++i)
            if (const auto line = admin.WaitForPrefix("[309]3")) events.push_back(line->substr(16));
        EXPECT_EQ(events, expected) << "node " << node;
    }
}

}  // namespace
