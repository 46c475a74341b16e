// The account store's conversations on both databases it runs on, and a server whose accounts
// are in PostgreSQL. One PostgreSQL cluster serves the whole program.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "../server/ServerTestClient.h"
#include "PostgresCluster.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"
#include "server/ServerMain.h"

namespace {

class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PostgresCluster::StopShared(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

const std::string kGbkName = "\xd5\xc5\xc8\xfd";  // two Chinese characters in GBK

enum class Backend { Sqlite, Postgres };

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        if (GetParam() == Backend::Postgres) {
            m_database = FreshPostgres();
            ASSERT_TRUE(m_database.IsPostgres());
        }
        ASSERT_TRUE(Open(m_store));
    }
    // Another store on the same database, as a second server would have.
    bool Open(AccountStore& store) {
        QString error;
        const bool ok = store.OpenFor(m_dir.path(), m_database, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }

    QTemporaryDir m_dir;
    DatabaseAddress m_database;  // empty for SQLite
    AccountStore m_store;
};

TEST_P(StoreTest, AccountsKeepTheirBytesLevelsAndPasswords) {
    EXPECT_EQ(m_store.Count(), 0);
    EXPECT_TRUE(m_store.Add("Stu", 1, "pw"));
    EXPECT_TRUE(m_store.Add(kGbkName, 4, "\xc3\xdc"));
    EXPECT_TRUE(m_store.Add("Admin", 5, "adm"));
    EXPECT_FALSE(m_store.Add("Stu", 2, "other")) << "a name is taken once";
    EXPECT_FALSE(m_store.LastError().isEmpty());

    const auto teacher = m_store.Find(kGbkName);
    ASSERT_TRUE(teacher);
    EXPECT_EQ(teacher->name, kGbkName);
    EXPECT_EQ(teacher->level, 4);
    EXPECT_FALSE(m_store.Find("stu")) << "names are compared byte for byte";

    // Byte order, as the file has always listed them.
    std::vector<std::string> names;
    for (const Account& a : m_store.List()) names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Admin", "Stu", kGbkName}));
    EXPECT_EQ(m_store.Count(), 3);

    EXPECT_TRUE(m_store.CheckPassword(kGbkName, "\xc3\xdc"));
    EXPECT_FALSE(m_store.CheckPassword(kGbkName, "pw"));
    EXPECT_FALSE(m_store.CheckPassword("Nobody", "pw"));
    EXPECT_TRUE(m_store.SetPassword("Stu", "new"));
    EXPECT_TRUE(m_store.CheckPassword("Stu", "new"));
    EXPECT_FALSE(m_store.CheckPassword("Stu", "pw"));
    EXPECT_FALSE(m_store.SetPassword("Nobody", "x"));

    EXPECT_TRUE(m_store.SetBlocked("Stu", true));
    EXPECT_FALSE(m_store.SetBlocked("Nobody", true));
    AccountStore other;
    ASSERT_TRUE(Open(other));
    EXPECT_TRUE(other.Find("Stu")->blocked) << "a change is seen by every server";
    EXPECT_TRUE(other.CheckPassword("Stu", "new"));
}

TEST_P(StoreTest, SettingsAreReplacedNotAdded) {
    EXPECT_FALSE(m_store.HasTeacherPassword());
    EXPECT_FALSE(m_store.CheckTeacherPassword(""));
    EXPECT_TRUE(m_store.SetTeacherPassword("first"));
    EXPECT_TRUE(m_store.SetTeacherPassword("second"));
    EXPECT_TRUE(m_store.CheckTeacherPassword("second"));
    EXPECT_FALSE(m_store.CheckTeacherPassword("first"));

    EXPECT_FALSE(m_store.OpenMask());
    EXPECT_TRUE(m_store.SetOpenMask(5));
    EXPECT_TRUE(m_store.SetOpenMask(2047));
    EXPECT_EQ(m_store.OpenMask(), 2047);

    const struct {
        std::string text;
    } messages[] = {{"Welcome " + kGbkName}, {""}, {"{braces} and 'quotes'; --"}};
    for (const auto& m : messages) {
        EXPECT_TRUE(m_store.SetSystemMessage(m.text));
        EXPECT_EQ(m_store.SystemMessage(), m.text);
    }
    EXPECT_TRUE(m_store.CheckWritable(nullptr));
    EXPECT_EQ(m_store.SystemMessage(), messages[2].text) << "the write check leaves nothing";
}

TEST_P(StoreTest, PermanentBlocksAreASet) {
    EXPECT_TRUE(m_store.AddPermanentBlock("10.0.0.9"));
    EXPECT_TRUE(m_store.AddPermanentBlock("10.0.0.1"));
    EXPECT_TRUE(m_store.AddPermanentBlock("10.0.0.9")) << "blocking twice is not an error";
    EXPECT_EQ(m_store.PermanentBlocks(), (std::vector<std::string>{"10.0.0.1", "10.0.0.9"}));
    EXPECT_TRUE(m_store.RemovePermanentBlock("10.0.0.9"));
    EXPECT_FALSE(m_store.RemovePermanentBlock("10.0.0.9"));
    EXPECT_EQ(m_store.PermanentBlocks(), (std::vector<std::string>{"10.0.0.1"}));
}

TEST_P(StoreTest, RequestsBecomeStudentsOrGo) {
    EXPECT_TRUE(m_store.AddRequest("Late", "pwL", "10.0.0.2", 200));
    EXPECT_TRUE(m_store.AddRequest(kGbkName, "pwG", "10.0.0.3", 100));
    EXPECT_TRUE(m_store.AddRequest("Taken", "pwT", "10.0.0.4", 300));
    EXPECT_FALSE(m_store.AddRequest("Late", "again", "10.0.0.5", 400));
    const auto requests = m_store.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].name, kGbkName);
    EXPECT_EQ(requests[0].address, "10.0.0.3");
    EXPECT_EQ(requests[0].created, 100);
    EXPECT_EQ(requests[1].name, "Late");

    EXPECT_TRUE(m_store.AcceptRequest(kGbkName));
    EXPECT_FALSE(m_store.HasRequest(kGbkName));
    ASSERT_TRUE(m_store.Find(kGbkName));
    EXPECT_EQ(m_store.Find(kGbkName)->level, 1);
    EXPECT_TRUE(m_store.CheckPassword(kGbkName, "pwG")) << "the typed password, kept hashed";

    // Accepting over an existing account changes nothing, and the store goes on working.
    ASSERT_TRUE(m_store.Add("Taken", 3, "mine"));
    EXPECT_FALSE(m_store.AcceptRequest("Taken"));
    EXPECT_TRUE(m_store.HasRequest("Taken"));
    EXPECT_EQ(m_store.Find("Taken")->level, 3);
    EXPECT_TRUE(m_store.CheckPassword("Taken", "mine"));
    EXPECT_TRUE(m_store.Add("After", 1, "pw"));

    EXPECT_TRUE(m_store.RefuseRequest("Late"));
    EXPECT_FALSE(m_store.RefuseRequest("Late"));
    EXPECT_FALSE(m_store.AcceptRequest("Nobody"));
}

TEST_P(StoreTest, SchemaIsMadeOnceAndALaterOneIsRefused) {
    ASSERT_TRUE(m_store.Add("Stu", 1, "pw"));
    {
        AccountStore again;
        ASSERT_TRUE(Open(again));
        EXPECT_TRUE(again.Find("Stu")) << "opening again keeps the data";
    }
    {
        const QString connection = QStringLiteral("schema-bump");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(GetParam() == Backend::Postgres
                                                            ? QStringLiteral("QPSQL")
                                                            : QStringLiteral("QSQLITE"),
                                                        connection);
            if (GetParam() == Backend::Postgres) {
                db.setHostName(m_database.host);
                db.setPort(m_database.port);
                db.setUserName(m_database.user);
                db.setPassword(m_database.password);
                db.setDatabaseName(m_database.name);
            } else {
                db.setDatabaseName(m_dir.path() + QStringLiteral("/vorel.db"));
            }
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM schema_version")) && q.next());
            EXPECT_EQ(q.value(0).toInt(), 1) << "one version row, however often it is opened";
            ASSERT_TRUE(q.exec(QStringLiteral("UPDATE schema_version SET version = version + 1")));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    AccountStore newer;
    QString error;
    EXPECT_FALSE(newer.OpenFor(m_dir.path(), m_database, &error));
    EXPECT_NE(
        error.indexOf(QStringLiteral("schema version %1").arg(AccountStore::kSchemaVersion + 1)),
        -1)
        << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, StoreTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                             return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
                         });

TEST(DatabaseAddressTest, OnlyAPasswordlessPostgresAddressIsTaken) {
    const struct {
        const char* url;
        bool ok;
        const char* shown;
    } cases[] = {
        {"postgresql://vorel@127.0.0.1:5433/school", true, "vorel@127.0.0.1:5433/school"},
        {"postgres://vorel@db.example/school", true, "vorel@db.example:5432/school"},
        {"postgresql://vorel:secret@127.0.0.1:5433/school", false, nullptr},
        {"postgresql://127.0.0.1:5433/school", false, nullptr},
        {"postgresql://vorel@127.0.0.1:5433/", false, nullptr},
        {"postgresql://vorel@127.0.0.1:5433/a/b", false, nullptr},
        {"postgresql://vorel@127.0.0.1:5433/school?sslmode=disable", false, nullptr},
        {"mysql://vorel@127.0.0.1/school", false, nullptr},
        {"school", false, nullptr},
    };
    for (const auto& c : cases) {
        QString error;
        const auto a = ParseDatabaseUrl(QString::fromLatin1(c.url), &error);
        EXPECT_EQ(a.has_value(), c.ok) << c.url;
        if (a) {
            EXPECT_EQ(a->Shown().toStdString(), c.shown);
        } else {
            EXPECT_FALSE(error.isEmpty()) << c.url;
        }
    }
    QString error;
    ParseDatabaseUrl(QStringLiteral("postgresql://vorel:secret@h/d"), &error);
    EXPECT_EQ(error.indexOf(QStringLiteral("secret")), -1) << "the refusal does not repeat it";
}

TEST(DatabaseAddressTest, ThePasswordComesFromTheFileOrTheEnvironment) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pw"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("from file\r\nsecond line\n");
    }
    const QString url = QStringLiteral("postgresql://vorel@127.0.0.1:5433/school");
    qputenv("PGPASSWORD", "from env");
    const CommandLine withFile =
        ParseCommandLine({QStringLiteral("vorel-server"), QStringLiteral("--database"), url,
                          QStringLiteral("--database-password-file"), file});
    EXPECT_TRUE(withFile.error.isEmpty()) << withFile.error.toStdString();
    EXPECT_EQ(withFile.options.database.password, QStringLiteral("from file"));
    const CommandLine fromEnv =
        ParseCommandLine({QStringLiteral("vorel-server"), QStringLiteral("--database"), url});
    EXPECT_EQ(fromEnv.options.database.password, QStringLiteral("from env"));
    qunsetenv("PGPASSWORD");

    const CommandLine missing = ParseCommandLine(
        {QStringLiteral("vorel-server"), QStringLiteral("--database"), url,
         QStringLiteral("--database-password-file"), dir.filePath(QStringLiteral("none"))});
    EXPECT_FALSE(missing.error.isEmpty());
    const CommandLine alone = ParseCommandLine(
        {QStringLiteral("vorel-server"), QStringLiteral("--database-password-file"), file});
    EXPECT_FALSE(alone.error.isEmpty()) << "a password file without a database is a mistake";
}

// The command line adds the account in PostgreSQL; a server on the same database lets it in.
TEST(PostgresServerTest, AnAccountAddedByTheCommandLineLogsInThroughTheServer) {
    const DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    QTemporaryDir dir;
    const QString url = QStringLiteral("postgresql://%1@%2:%3/%4")
                            .arg(database.user, database.host)
                            .arg(database.port)
                            .arg(database.name);
    const QString pwfile = dir.filePath(QStringLiteral("dbpw"));
    {
        QFile f(pwfile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PostgresCluster::kPassword);
    }
    const CommandLine add =
        ParseCommandLine({QStringLiteral("vorel-server"), QStringLiteral("--database"), url,
                          QStringLiteral("--database-password-file"), pwfile,
                          QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("Stu"),
                          QStringLiteral("--level"), QStringLiteral("1")});
    ASSERT_TRUE(add.error.isEmpty()) << add.error.toStdString();
    char password[] = "stupw\n";
    FILE* in = ::fmemopen(password, sizeof password - 1, "r");
    FILE* out = std::tmpfile();
    ASSERT_EQ(RunUserCommand(add, in, out, stderr), 0);
    std::fclose(in);
    std::fclose(out);

    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    options.database = add.options.database;
    options.loginDelayMs = 0;
    ClassroomServer server(options);
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("vorel.db"))))
        << "no SQLite file beside the shared database";

    ServerTestClient wrong(server.Port());
    EXPECT_FALSE(wrong.LogIn("Stu", "nope"));
    ServerTestClient right(server.Port());
    EXPECT_TRUE(right.LogIn("Stu", "stupw"));
}

TEST(PostgresServerTest, AServerThatCannotReachTheDatabaseDoesNotStart) {
    DatabaseAddress database = FreshPostgres();
    ASSERT_TRUE(database.IsPostgres());
    database.password = QStringLiteral("wrong");
    QTemporaryDir dir;
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    options.database = database;
    ClassroomServer server(options);
    QString error;
    EXPECT_FALSE(server.Start(&error));
    EXPECT_NE(error.indexOf(database.Shown()), -1) << error.toStdString();
    EXPECT_EQ(error.indexOf(QStringLiteral("wrong")), -1) << "the password is not shown";
}

}  // namespace
