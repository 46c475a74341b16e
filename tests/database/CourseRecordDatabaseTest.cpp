// The day's course record kept in PostgreSQL by several nodes, against the day's file as the
// one record a single server writes for the same events; and the store across a restart of
// the database.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <latch>
#include <memory>
#include <thread>

#include "../server/ServerFixture.h"
#include "../server/ServerTestClient.h"
#include "PostgresCluster.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"
#include "server/CourseRecordLog.h"
#include "server/core/RoomBoard.h"

namespace {

using Key = CourseRecordLog::Key;
using Result = CourseRecordLog::Result;

const std::string kTeacher = "{Teach}(\xBD\xCC\xCA\xA6)";
// With the clock held still, each stamp is "<10:15:03>" and the day is always kDay, so whole
// records can be compared as strings.
const QDateTime kNow(QDate(2026, 3, 4), QTime(10, 15, 3));
const std::string kDay = "20260304.lcr";

// One entry of the cluster's log as it reaches the record: the line, the move it makes on the
// classroom board afterwards, its key and the node that appended it.
struct Event {
    std::string message;
    // Null for lines that leave the board as it is; otherwise the argument for RoomBoard::Play.
    const char* move;
    // Entries are ordered by the first number, then by the second, whatever order they arrive in.
    // Lines with an equal key, such as the two at {205, 1}, keep the order in which they were
    // appended.
    Key key;
    int node;
};
const Event kEvents[] = {
    {"[202]000HH" + kTeacher, "0HH", {100, 0}, 0},
    {"[100]00" + kTeacher + "<4>look here", nullptr, {100, 1}, 1},
    {"[202]001II" + kTeacher, "1II", {205, 0}, 1},
    {"[316]Cat", nullptr, {205, 1}, 0},
    // A second line of the same entry.
    {"[306]Ann Cat", nullptr, {205, 1}, 0},
    {"[100]00{\xD5\xC5\xC8\xFD}(\xD1\xA7\xD4\xB1)<1>{}()<>", nullptr, {310, 0}, 1},
};

// The board before each event.
std::vector<RoomBoard> BoardsBefore() {
    // The board is copied before the event's own move is played. So boards[0] is empty, boards[1]
    // has the first stone, and boards[2] onwards have both. Append takes this earlier board, since
    // a snapshot that opens the record must not already hold the move that follows it.
    std::vector<RoomBoard> out;
    RoomBoard board;
    for (const Event& e : kEvents) {
        out.push_back(board);
        if (e.move) board.Play(e.move);
    }
    return out;
}

// Each test gets a fresh database and a folder of its own. A file log gives the expected record,
// and database logs, each on its own store, play the cluster's nodes.
class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running without a folder or a
        // database.
        ASSERT_TRUE(m_dir.isValid());
        m_database = FreshPostgres();
        ASSERT_TRUE(m_database.IsPostgres());
    }
    // The store of one more node.
    AccountStore* Node() {
        // The fixture owns the stores and hands out bare pointers. Since the vector holds
        // unique_ptrs, a store stays at its address when more are added, and it outlives the logs
        // that a test body creates.
        auto store = std::make_unique<AccountStore>();
        QString error;
        EXPECT_TRUE(store->OpenPostgres(m_database, &error)) << error.toStdString();
        m_stores.push_back(std::move(store));
        return m_stores.back().get();
    }
    std::unique_ptr<CourseRecordLog> DatabaseLog(qint64 cap = 0) {
        return std::make_unique<CourseRecordLog>(
            *Node(), [] { return kNow; }, cap);
    }
    // All file logs of a test share one folder, so a second one carries on the same day's file, as
    // a restarted server would.
    std::unique_ptr<CourseRecordLog> FileLog(qint64 cap = 0) {
        return std::make_unique<CourseRecordLog>(
            m_dir.filePath(QStringLiteral("records")), [] { return kNow; }, cap);
    }
    // What a single server writes for the events, in their order.
    std::vector<std::string> FileRecord() {
        auto file = FileLog();
        const auto boards = BoardsBefore();
        for (size_t i = 0; i < std::size(kEvents); ++i)
            EXPECT_EQ(file->Append(boards[i], kEvents[i].message).result, Result::Written);
        // A missing record becomes an empty list, which the caller's size check then catches.
        return file->ReadLines(kDay).value_or(std::vector<std::string>{});
    }

    QTemporaryDir m_dir;
    DatabaseAddress m_database;
    std::vector<std::unique_ptr<AccountStore>> m_stores;
};

TEST_F(RecordTest, TwoNodesWriteOneRecordInTheLogsOrderOpenedByOneSnapshot) {
    const std::vector<std::string> expected = FileRecord();
    ASSERT_EQ(expected.size(), std::size(kEvents) + 1);
    EXPECT_EQ(expected[0], "<10:15:03>[300]000000");

    std::unique_ptr<CourseRecordLog> nodes[] = {DatabaseLog(), DatabaseLog()};
    const auto boards = BoardsBefore();
    // Each node writes its own entries in the log's order, but node 1 gets there first: its
    // opening snapshot (a board with one stone) gives way to the board before entry 100-0.
    for (int node : {1, 0}) {
        // Node 1 writes events 1, 2 and 5 first, then node 0 writes 0, 3 and 4. Only the keys can
        // bring them back into the order 0 to 5.
        for (size_t i = 0; i < std::size(kEvents); ++i) {
            if (kEvents[i].node != node) continue;
            EXPECT_EQ(nodes[node]->Append(boards[i], kEvents[i].message, kEvents[i].key).result,
                      Result::Written)
                << i;
        }
    }
    EXPECT_EQ(nodes[0]->ReadLines(kDay), expected);
    EXPECT_EQ(nodes[1]->ReadLines(kDay), expected) << "the same record from every node";

    // The same entry written again, by its node or by a fresh one: still there once.
    EXPECT_EQ(nodes[0]->Append(boards[0], kEvents[0].message, kEvents[0].key).result,
              Result::Written);
    auto fresh = DatabaseLog();
    // Events 3 and 4 share one key but differ in text. Writing both again through a log that has
    // not seen them must neither add a line nor replace one by the other.
    for (size_t i : {3, 4})
        EXPECT_EQ(fresh->Append(boards[i], kEvents[i].message, kEvents[i].key).result,
                  Result::Written);
    EXPECT_EQ(fresh->ReadLines(kDay), expected);
    EXPECT_FALSE(fresh->ReadLines("20260305.lcr")) << "a day without lines has no record";
    EXPECT_FALSE(fresh->ReadLines("../vorel.db"));
}

TEST_F(RecordTest, NodesWritingAtTheSameTimeOpenTheDayOnceAndCountOneSize) {
    // Two nodes on threads of their own, each with its own connection, start the day together;
    // node n writes the entries {i, n}. The cap leaves room for exactly these lines.
    constexpr int kPerNode = 60;
    // The text names both the node and the entry, so each line is unique and a lost, doubled or
    // misplaced one shows in the comparison.
    const auto line = [](int i, int n) {
        return "[100]00{N" + std::to_string(n) + "}(x)<1>" + std::to_string(i);
    };
    const std::string stamp = "<10:15:03>";
    // The two nodes start from different boards, so the snapshot shows whose board was kept. It
    // must be node 0's, with the stone of "0HH", even if node 1 opened the day first, because {0,
    // 0} is the lowest key.
    std::vector<std::string> expected{stamp + "[300]0010010HH"};  // the board before {0, 0}
    // Going through both nodes for each i gives the key order {0, 0}, {0, 1}, {1, 0} and so on,
    // however the threads really interleave.
    for (int i = 0; i < kPerNode; ++i)
        for (int n = 0; n < 2; ++n) expected.push_back(stamp + line(i, n));
    qint64 cap = 0;
    // Each line counts with its text and two bytes for its line end. The sum over the snapshot and
    // the 120 entries is the exact cap, so counting one line twice would stop the record early.
    for (const std::string& l : expected) cap += static_cast<qint64>(l.size()) + 2;

    // Both threads wait here until the other has its store open, so that their first lines compete
    // for opening the day.
    std::latch start(2);
    const auto node = [&](int n) {
        AccountStore store;
        QString error;
        if (!store.OpenPostgres(m_database, &error)) return;
        CourseRecordLog log(
            store, [] { return kNow; }, cap);
        RoomBoard board;
        board.Play(n == 0 ? "0HH" : "1II");
        start.arrive_and_wait();
        // The results are not looked at in the threads; a line that was refused or lost is missing
        // from the record read afterwards.
        for (int i = 0; i < kPerNode; ++i) log.Append(board, line(i, n), Key{i, n});
    };
    std::thread a(node, 0), b(node, 1);
    a.join();
    b.join();
    // This log has written nothing itself, so it can only know that the cap is used up from what
    // the database holds about the day.
    auto later = DatabaseLog(cap);
    EXPECT_EQ(later->ReadLines(kDay), expected);
    EXPECT_EQ(later->Append(RoomBoard(), line(kPerNode, 0), Key{kPerNode, 0}).result,
              Result::CapReached)
        << "the size of both nodes' lines is counted";
}

TEST_F(RecordTest, WithoutKeysASingleServerWritesWhatItsFileWould) {
    // Two runs of one server on the same day: the second run opens with its own snapshot.
    const auto boards = BoardsBefore();
    // Neither log is given keys here, so lines stand in the order they were appended.
    auto file = FileLog();
    auto first = DatabaseLog();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(file->Append(boards[i], kEvents[i].message).result, Result::Written);
        EXPECT_EQ(first->Append(boards[i], kEvents[i].message).result, Result::Written);
    }
    // New logs on the same folder and the same database stand for the server's second run. Its
    // snapshot shows boards[3], with both stones, and follows the third event.
    auto fileAgain = FileLog();
    auto second = DatabaseLog();
    for (size_t i = 3; i < std::size(kEvents); ++i) {
        EXPECT_EQ(fileAgain->Append(boards[i], kEvents[i].message).result, Result::Written);
        EXPECT_EQ(second->Append(boards[i], kEvents[i].message).result, Result::Written);
    }
    const auto expected = fileAgain->ReadLines(kDay);
    ASSERT_TRUE(expected);
    // Six events and two opening snapshots, one for each run.
    EXPECT_EQ(expected->size(), std::size(kEvents) + 2);
    EXPECT_EQ(second->ReadLines(kDay), expected);
}

TEST_F(RecordTest, TheCapHoldsForTheDayAcrossNodes) {
    const auto boards = BoardsBefore();
    // Room for the snapshot and the first three lines, as the file counts them.
    qint64 cap = 0;
    {
        QTemporaryDir dir;
        // An uncapped log in a folder of its own writes the lines first, and the size of its file
        // becomes the cap. The first three events then just fit, and the fourth goes over.
        CourseRecordLog measure(dir.path(), [] { return kNow; });
        for (size_t i = 0; i < 3; ++i) measure.Append(boards[i], kEvents[i].message);
        cap = QFileInfo(measure.DayPath()).size();
    }
    auto file = FileLog(cap);
    std::unique_ptr<CourseRecordLog> nodes[] = {DatabaseLog(cap), DatabaseLog(cap)};
    // CapReached is reported once, by the append that would go over; later ones get Off.
    const Result expected[] = {Result::Written,    Result::Written, Result::Written,
                               Result::CapReached, Result::Off,     Result::Off};
    for (size_t i = 0; i < std::size(kEvents); ++i) {
        EXPECT_EQ(file->Append(boards[i], kEvents[i].message).result, expected[i]) << i;
        // Alternate nodes, so that no one node alone reaches the cap.
        EXPECT_EQ(nodes[i % 2]->Append(boards[i], kEvents[i].message, kEvents[i].key).result,
                  expected[i])
            << i;
    }
    // The database record has to end where the file's does, including whatever reaching the cap
    // leaves behind.
    EXPECT_EQ(nodes[0]->ReadLines(kDay), file->ReadLines(kDay));
    EXPECT_EQ(DatabaseLog(cap)->Append(boards[5], kEvents[5].message).result, Result::Off)
        << "a server started later finds the day stopped";
}

TEST_F(RecordTest, AFailureIsReportedAndTheRecordGoesOnWhenTheDatabaseIsBack) {
    QString error;
    PostgresCluster* cluster = PostgresCluster::Shared(&error);
    ASSERT_TRUE(cluster) << error.toStdString();
    const auto boards = BoardsBefore();
    // DatabaseLog adds its store last, so m_stores.back() further down is the store of this log.
    auto log = DatabaseLog();
    ASSERT_EQ(log->Append(boards[0], kEvents[0].message, kEvents[0].key).result, Result::Written);
    ASSERT_TRUE(cluster->Halt(&error)) << error.toStdString();
    const CourseRecordLog::Outcome lost =
        log->Append(boards[1], kEvents[1].message, kEvents[1].key);
    // An outage comes back as a result with a reason for the caller to report.
    EXPECT_EQ(lost.result, Result::Failed);
    EXPECT_FALSE(lost.reason.isEmpty());
    ASSERT_TRUE(cluster->Resume(&error)) << error.toStdString();
    // The link is checked and found working again before the next append, so a failure there would
    // lie with the log and not with the connection.
    ASSERT_TRUE(m_stores.back()->CheckReachable());
    EXPECT_EQ(log->Append(boards[2], kEvents[2].message, kEvents[2].key).result, Result::Written);
    const auto lines = log->ReadLines(kDay);
    ASSERT_TRUE(lines);
    // The snapshot, event 0 and event 2. Event 1 was lost during the outage and is not written
    // later, and the day is not opened a second time.
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ(lines->at(2), "<10:15:03>" + kEvents[2].message);
}

TEST(StoreRestartTest, TheStoreSaysWhenTheDatabaseIsAwayAndWorksAgainWhenItIsBack) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    QString error;
    PostgresCluster* cluster = PostgresCluster::Shared(&error);
    AccountStore store;
    ASSERT_TRUE(store.OpenPostgres(database, &error)) << error.toStdString();
    ASSERT_TRUE(store.Add("Stu", 1, "pw"));
    EXPECT_TRUE(store.Reachable());
    // The spy starts after the store is open, so it counts only the changes from here on.
    QSignalSpy changes(&store, &AccountStore::ReachableChanged);

    // A restart between two statements: the next one opens the link again by itself.
    ASSERT_TRUE(cluster->Halt(&error)) << error.toStdString();
    ASSERT_TRUE(cluster->Resume(&error)) << error.toStdString();
    // This is the first statement after the restart, so it is the one that meets the broken link.
    // It has to succeed, and no change may be signalled, because nothing failed for the caller.
    EXPECT_TRUE(store.CheckPassword("Stu", "pw"));
    EXPECT_TRUE(store.SetSystemMessage("after the restart"));
    EXPECT_TRUE(store.Reachable());
    EXPECT_EQ(changes.count(), 0);

    // Away: statements fail and say so, and the watch notices without one.
    store.WatchReachability(20);
    ASSERT_TRUE(cluster->Halt(&error)) << error.toStdString();
    // The wait runs the event loop and returns as soon as the signal comes, at most five seconds
    // later. No statement has been made since the halt, so the signal can come only from the
    // watch.
    ASSERT_TRUE(changes.wait(5000));
    // Taking the signal off the list leaves the spy empty, so the next one taken is the return,
    // and the last check shows that nothing else was signalled.
    EXPECT_EQ(changes.takeFirst().at(0).toBool(), false);
    EXPECT_FALSE(store.Reachable());
    EXPECT_FALSE(store.Find("Stu"));
    EXPECT_FALSE(store.SetSystemMessage("lost"));
    EXPECT_FALSE(store.LastError().isEmpty());

    ASSERT_TRUE(cluster->Resume(&error)) << error.toStdString();
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(changes.takeFirst().at(0).toBool(), true);
    EXPECT_TRUE(store.Reachable());
    EXPECT_TRUE(store.Find("Stu"));
    // The message set during the outage was refused and must not turn up later; the one stored
    // before it still stands.
    EXPECT_EQ(store.SystemMessage(), "after the restart");
    EXPECT_TRUE(changes.isEmpty());
}

TEST(StoreRestartTest, SettingsAndBlocksStoredByOneNodeAreSeenByAnother) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    AccountStore a, b;
    QString error;
    ASSERT_TRUE(a.OpenPostgres(database, &error)) << error.toStdString();
    ASSERT_TRUE(b.OpenPostgres(database, &error)) << error.toStdString();
    // The second store reads the blocks before the first one adds any. A store that kept this
    // early answer for itself would fail the same question below.
    EXPECT_FALSE(b.BlockedPermanently("10.1.2.3"));
    ASSERT_TRUE(a.AddPermanentBlock("10.1.*"));
    ASSERT_TRUE(a.SetOpenMask(5));
    ASSERT_TRUE(a.SetSystemMessage("from node A"));
    ASSERT_TRUE(a.SetTeacherPassword("shared"));
    EXPECT_TRUE(b.BlockedPermanently("10.1.2.3"));
    EXPECT_EQ(b.PermanentBlocks(), std::vector<std::string>{"10.1.*"});
    EXPECT_EQ(b.OpenMask(), 5);
    EXPECT_EQ(b.SystemMessage(), "from node A");
    EXPECT_TRUE(b.CheckTeacherPassword("shared"));
    // Removal is tried in the other direction, so each store is seen to pick up what the other has
    // changed.
    ASSERT_TRUE(b.RemovePermanentBlock("10.1.*"));
    EXPECT_FALSE(a.BlockedPermanently("10.1.2.3"));
}

// One lesson's events through a real server; what an administrator downloads.
std::vector<std::string> DownloadedAfterALesson(const DatabaseAddress& database) {
    QTemporaryDir dir;
    {
        // The accounts are stored through the same address the server will get, file or
        // PostgreSQL, and this store is closed before the server opens it.
        AccountStore store;
        QString error;
        EXPECT_TRUE(store.OpenFor(dir.path(), database, &error)) << error.toStdString();
        EXPECT_TRUE(store.Add("Teach", 4, "pw"));
        EXPECT_TRUE(store.Add("Admin", 5, "pw"));
    }
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    options.database = database;
    options.loginDelayMs = 0;
    // The fixed clock gives both runs the same stamps and the same day, without which the two
    // downloads could not be equal.
    options.now = [] { return kNow; };
    ClassroomServer server(options);
    QString error;
    EXPECT_TRUE(server.Start(&error)) << error.toStdString();
    ServerTestClient t(server.Port());
    EXPECT_TRUE(t.LogIn("Teach", "pw"));
    t.Send("[209]0");
    EXPECT_TRUE(t.WaitForPrefix("[200]00").has_value());
    t.Send("[202]000HH{Teach}");
    t.Send("[212]00001HHA{Teach}");
    t.Send("[100]00{Teach}look here");
    t.Send("[300]");
    t.Send("[306]");
    // The reply to the last request is awaited before a second client asks for the record;
    // otherwise the download could overtake the lesson.
    EXPECT_TRUE(t.Expect("[306]"));
    ServerTestClient admin(server.Port());
    EXPECT_TRUE(admin.LogIn("Admin", "pw"));
    admin.Send("[309]" + kDay);
    std::vector<std::string> pieces;
    const auto count = admin.WaitForPrefix("[309]2");
    // Without a count the list comes back empty, and the caller's size check fails instead of this
    // function waiting for lines.
    if (!count) return pieces;
    pieces.push_back(*count);
    // The six characters of "[309]2" are skipped, so "[309]2000005" gives 5 lines to wait for.
    const int lines = std::stoi(count->substr(6));
    for (int i = 0; i < lines; ++i)
        if (const auto piece = admin.WaitForPrefix("[309]3")) pieces.push_back(*piece);
    return pieces;
}

TEST(PostgresServerRecordTest, TheDownloadFromADatabaseIsTheFilesDownload) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    const auto fromFile = DownloadedAfterALesson(DatabaseAddress{});
    // The file's download is checked against a known size first, so two empty or broken downloads
    // cannot pass as equal.
    ASSERT_EQ(fromFile.size(), 6u) << "the count, the snapshot and four events";
    EXPECT_EQ(fromFile[0], "[309]2000005");
    EXPECT_EQ(DownloadedAfterALesson(database), fromFile);
}

TEST(PostgresServerRecordTest, AServerSaysWhenItsDatabaseIsAwayAndWhenItIsBack) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    QString error;
    PostgresCluster* cluster = PostgresCluster::Shared(&error);
    QTemporaryDir dir;
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    options.database = database;
    options.databaseCheckMs = 20;
    // The catcher is set up before the server exists, so no message of the server can come too
    // early for it.
    LogCatcher log;
    ClassroomServer server(options);
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ASSERT_TRUE(cluster->Halt(&error)) << error.toStdString();
    // The wait keeps the event loop going, which lets the server in this same thread carry on with
    // its checks. No client sends anything, so the server must notice the outage by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Count("the database cannot be reached") == 1; }));
    ASSERT_TRUE(cluster->Resume(&error)) << error.toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log.Count("the database can be reached again") == 1; }));
}

}  // namespace
