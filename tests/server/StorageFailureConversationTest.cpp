// A server whose storage fails: changes that cannot be stored are not confirmed, and a data or
// records folder or a database that cannot be written stops the start. A database locked by
// another connection fails every write, for root too, where permissions would not.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

long CountPrefixOf(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::count_if(texts.begin(), texts.end(),
                         [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

// Holds the database's write lock, as another process writing would.
class WriteLock {
public:
    explicit WriteLock(const QString& path) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("write-lock"));
        m_db.setDatabaseName(path);
        m_locked = m_db.open() && QSqlQuery(m_db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~WriteLock() {
        Release();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("write-lock"));
    }
    bool Locked() const { return m_locked; }
    void Release() {
        if (m_locked) QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_locked = false;
    }

private:
    QSqlDatabase m_db;
    bool m_locked = false;
};

class StorageFailureTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        m_options.storeBusyMs = 50;
        AddAccount("Admin", 5, "pw");
        AddAccount("Teach", 4, "pw");
        AddAccount("Ann", 1, "pw");
    }
    QString DbPath() const { return m_dir.path() + "/vorel.db"; }
};

struct Change {
    std::string request;
    std::string confirmation;  // what must not come while the store fails
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.request; }

class UnstoredChangeTest : public StorageFailureTest,
                           public ::testing::WithParamInterface<Change> {};

TEST_P(UnstoredChangeTest, IsNotConfirmedAndTheAdministratorIsTold) {
    StartServer();
    auto admin = InClassroom("Admin");
    auto ann = InClassroom("Ann");
    LogCatcher log;
    WriteLock lock(DbPath());
    ASSERT_TRUE(lock.Locked());
    admin->Send(GetParam().request);
    const auto notice = admin->WaitForPrefix("[002]{");
    ASSERT_TRUE(notice.has_value());
    admin->Sync("Admin");
    lock.Release();
    const auto& got = admin->Received();
    EXPECT_EQ(std::count(got.begin(), got.end(), GetParam().confirmation), 0);
    EXPECT_EQ(CountPrefixOf(ann->Sync("Ann"), "[011]"), 0) << "nobody hears of a change";
    EXPECT_EQ(log.Count("cannot store the change"), 1);

    // Once the store works again, the same request is confirmed and kept.
    admin->Send(GetParam().request);
    EXPECT_TRUE(admin->Expect(GetParam().confirmation));
}

INSTANTIATE_TEST_SUITE_P(Changes, UnstoredChangeTest,
                         ::testing::Values(Change{"[318]6", "[318]"},
                                           Change{"[319]newpass", "[319]"},
                                           Change{"[320]Welcome", "[320]"},
                                           Change{"[503]10.1.*", "[500]{}<10.1.*|>"}),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return "Code" + info.param.request.substr(1, 3);
                         });

TEST_F(StorageFailureTest, AnUnstoredOpenStateOpensNoRoom) {
    StartServer();
    auto admin = InClassroom("Admin");
    {
        WriteLock lock(DbPath());
        ASSERT_TRUE(lock.Locked());
        admin->Send("[318]6");
        ASSERT_TRUE(admin->WaitForPrefix("[002]{").has_value());
    }
    // A guest may not enter seminar room 1, which is still closed.
    auto guest = Connect();
    guest->Send("[000]{Guest}<>021");
    EXPECT_TRUE(guest->Expect("[011]1"));
    guest->Send("[209]1");
    guest->Send("[200]01");
    guest->Send("[101]{Guest1}<Guest1>sync");
    guest->WaitForPrefix("[101]");
    EXPECT_EQ(CountPrefixOf(guest->Received(), "[200]01"), 0);
}

TEST_F(StorageFailureTest, LiftingAPermanentBlockThatCannotBeStoredKeepsIt) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[503]10.1.*");
    ASSERT_TRUE(t->Expect("[500]{}<10.1.*|>"));
    WriteLock lock(DbPath());
    ASSERT_TRUE(lock.Locked());
    t->Send("[504]10.1.*");
    EXPECT_TRUE(t->WaitForPrefix("[002]{").has_value());
    EXPECT_TRUE(t->Expect("[500]{}<10.1.*|>")) << "the lists show the block still there";
}

// Start-up: each obstacle in the data folder, in process and as the one line of the binary.
struct Obstacle {
    const char* name;
    bool (*place)(const QString& dataDir);
};
void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.name; }

bool RecordsIsAFile(const QString& dir) {
    QFile f(dir + "/records");
    return f.open(QIODevice::WriteOnly);
}
// Nobody, root included, creates files below /proc.
bool RecordsCannotBeWritten(const QString& dir) {
    return QFile::exists("/proc/self") && QFile::link("/proc/self", dir + "/records");
}
// Permissions do not stop root; these two run for other users.
bool ReadOnlyFolder(const QString& dir) {
    return ::geteuid() != 0 && QDir().mkpath(dir + "/records") &&
           QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
}
bool ReadOnlyDatabase(const QString& dir) {
    return ::geteuid() != 0 && QFile::setPermissions(dir + "/vorel.db", QFile::ReadOwner);
}
bool LockedDatabase(const QString&) { return true; }  // the test holds the lock

class StartUpTest : public StorageFailureTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(StartUpTest, AnUnwritableFolderOrDatabaseStopsTheStart) {
    if (!GetParam().place(m_dir.path())) GTEST_SKIP() << "cannot set up " << GetParam().name;
    std::unique_ptr<WriteLock> lock;
    if (GetParam().place == LockedDatabase) {
        lock = std::make_unique<WriteLock>(DbPath());
        ASSERT_TRUE(lock->Locked());
    }
    ClassroomServer server(m_options);
    QString error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_TRUE(error.startsWith("cannot ")) << error.toStdString();
    EXPECT_FALSE(error.contains('\n'));
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, StartUpTest,
    ::testing::Values(Obstacle{"RecordsIsAFile", RecordsIsAFile},
                      Obstacle{"RecordsCannotBeWritten", RecordsCannotBeWritten},
                      Obstacle{"ReadOnlyFolder", ReadOnlyFolder},
                      Obstacle{"ReadOnlyDatabase", ReadOnlyDatabase},
                      Obstacle{"LockedDatabase", LockedDatabase}),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

}  // namespace
