// The rooms' boards outlive a restart of a server of its own, in the store it was started with:
// the SQLite file or a PostgreSQL database.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "../server/ServerTestClient.h"
#include "PostgresCluster.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"

namespace {

std::unique_ptr<ClassroomServer> Started(const QString& dir, const DatabaseAddress& database) {
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir;
    options.database = database;
    options.loginDelayMs = 0;
    options.boardSaveMs = 50;
    auto server = std::make_unique<ClassroomServer>(options);
    QString error;
    EXPECT_TRUE(server->Start(&error)) << error.toStdString();
    return server;
}

// The boards of rooms 0 and 3 a teacher is shown before a restart (after some moves and a
// mark), and those of rooms 0, 3 and 5 (untouched) after it.
std::pair<std::vector<std::string>, std::vector<std::string>> BoardsAroundARestart(
    const DatabaseAddress& database) {
    QTemporaryDir dir;
    std::vector<std::string> before;
    {
        AccountStore store;
        QString error;
        EXPECT_TRUE(store.OpenFor(dir.path(), database, &error)) << error.toStdString();
        store.SetHashIterations(16);
        EXPECT_TRUE(store.Add("Teach", 4, "pw"));
    }
    {
        auto server = Started(dir.path(), database);
        ServerTestClient t(server->Port());
        EXPECT_TRUE(t.LogIn("Teach", "pw"));
        for (const char* request :
             {"[209]0", "[202]000HH{Teach}", "[202]001HI{Teach}", "[212]00002HHA{Teach}",
              "[203]00{Teach}", "[209]3", "[202]030AA{Teach}"})
            t.Send(request);
        EXPECT_TRUE(t.WaitForPrefix("[202]030AA{Teach}").has_value());
        for (const char* room : {"00", "03"}) {
            t.Send(std::string("[200]") + room);
            if (const auto board = t.WaitForPrefix("[200]" + std::string(room)))
                before.push_back(*board);
        }
        // Shutting down stores what the last moves changed.
        server->Shutdown();
    }
    auto server = Started(dir.path(), database);
    ServerTestClient t(server->Port());
    EXPECT_TRUE(t.LogIn("Teach", "pw"));
    std::vector<std::string> after;
    for (const char* room : {"0", "3", "5"}) {
        t.Send(std::string("[209]") + room);
        if (const auto board = t.WaitForPrefix("[200]")) after.push_back(*board);
    }
    return {before, after};
}

TEST(BoardRestartTest, TheBoardsOfAServerOnItsFileAreAsTheyWereAfterARestart) {
    const auto [before, after] = BoardsAroundARestart(DatabaseAddress{});
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0].substr(0, 13), "[200]00002001") << "two moves, the first shown";
    EXPECT_EQ(after, (std::vector<std::string>{before[0], before[1], "[200]05000000"}));
}

TEST(BoardRestartTest, TheBoardsOfAServerOnPostgresAreAsTheyWereAfterARestart) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    const auto [before, after] = BoardsAroundARestart(database);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(after, (std::vector<std::string>{before[0], before[1], "[200]05000000"}));
}

}  // namespace
