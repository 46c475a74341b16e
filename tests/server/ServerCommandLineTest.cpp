// The command line: options, the user commands with the password from standard input, and the
// account names it accepts.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "server/AccountStore.h"
#include "server/ServerMain.h"

namespace {

// Checks the server's command line at three levels: what ParseCommandLine() makes of the options,
// which account names pass, and what the user commands do to a real account database. Parse()
// supplies the program name that the parser expects as the first argument. The command tests go
// through Run(), which parses, feeds the password as input and keeps the output, and then look
// into the same data folder with Check(). A last test holds the usage text against the parser.
CommandLine Parse(QStringList args) {
    args.prepend(QStringLiteral("vorel-server"));
    return ParseCommandLine(args);
}

TEST(ServerCommandLineTest, DefaultsAndOptions) {
    const CommandLine d = Parse({});
    EXPECT_TRUE(d.error.isEmpty());
    EXPECT_EQ(d.options.address.toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(d.options.port, 6666);
    EXPECT_EQ(d.options.dataDir, QStringLiteral("data"));
    const CommandLine c =
        Parse({"--listen", "0.0.0.0:805", "--data", "/srv/v", "--min-version", "22"});
    EXPECT_TRUE(c.error.isEmpty());
    EXPECT_EQ(c.options.port, 805);
    EXPECT_EQ(c.options.minVersion, 22);
    // A host name is accepted too and resolved to its address.
    EXPECT_EQ(Parse({"--listen", "localhost:7000"}).options.address.toString(),
              QStringLiteral("127.0.0.1"));
    const CommandLine limits =
        Parse({"--guest-chat-rate", "6", "--board-burst", "9", "--flood-disconnect", "0"});
    EXPECT_TRUE(limits.error.isEmpty()) << limits.error.toStdString();
    EXPECT_EQ(limits.options.guestChatPerMinute, 6);
    EXPECT_EQ(limits.options.boardBurst, 9);
    // Zero is a valid value here, while a burst of zero is refused below.
    EXPECT_EQ(limits.options.floodDisconnectAfter, 0);
    // The option is given in seconds and kept in milliseconds.
    EXPECT_EQ(Parse({"--login-delay-cap", "10"}).options.loginDelayCapMs, 10000);
    // An option that is not given keeps its default, even when related ones are set.
    EXPECT_EQ(limits.options.chatPerMinute, ServerOptions().chatPerMinute);
    // Among these are a port without a host, a port above 65535, options without their value, a
    // user added without a level or with level 6, and passwords given as arguments, which are
    // taken only from standard input.
    for (const QStringList& bad : {QStringList{"--listen", "6666"},
                                   {"--listen", "host:99999"},
                                   {"--data"},
                                   {"--chat-burst", "0"},
                                   {"--chat-rate", "-1"},
                                   {"--max-clients"},
                                   {"--bogus"},
                                   {"user", "add", "x"},
                                   {"user", "add", "x", "--level", "6"},
                                   {"user", "add", "x", "pw"},
                                   {"user", "passwd", "x", "secret"},
                                   {"user", "list", "x"},
                                   {"serve"}})
        EXPECT_FALSE(Parse(bad).error.isEmpty()) << bad.join(' ').toStdString();
}

TEST(ServerCommandLineTest, RedisAddressesOfAClusterNode) {
    // Needed in every case here, since --redis without --database is an error of its own and would
    // hide what the address itself does.
    const QString db = QStringLiteral("postgresql://vorel@127.0.0.1:5432/vorel");
    const struct {
        const char* url;
        const char* host;
        int port, db;
    } good[] = {
        {"redis://127.0.0.1:6379", "127.0.0.1", 6379, 0},
        {"redis://127.0.0.1:7000/", "127.0.0.1", 7000, 0},
        {"redis://localhost:7001/3", "localhost", 7001, 3},
        {"redis://cache.school.lan/15", "cache.school.lan", 6379, 15},
        {"redis://[::1]:6380/1", "::1", 6380, 1},
    };
    // The port falls back to 6379 and the database number to 0 when the address leaves them out;
    // the brackets around an IPv6 host are not part of the host.
    for (const auto& g : good) {
        const CommandLine cl = Parse({"--database", db, "--redis", g.url});
        EXPECT_TRUE(cl.error.isEmpty()) << g.url << ": " << cl.error.toStdString();
        EXPECT_EQ(cl.redis.host.toStdString(), g.host) << g.url;
        EXPECT_EQ(cl.redis.port, g.port) << g.url;
        EXPECT_EQ(cl.redis.db, g.db) << g.url;
    }
    // The host is held as "::1", so the brackets have to be put back for the address to be
    // readable again.
    EXPECT_EQ(Parse({"--database", db, "--redis", "redis://[::1]:6380/1"}).redis.Shown(),
              QStringLiteral("redis://[::1]:6380/1"));
    EXPECT_FALSE(Parse({}).redis.IsSet()) << "one process, no cluster, unless asked";
    // Refused are other schemes, missing or impossible ports, database parts that are not a single
    // small number, and anything with a user, password, query or fragment.
    for (const char* bad :
         {"", "redis://", "127.0.0.1:6379", "http://127.0.0.1:6379", "rediss://127.0.0.1:6379",
          "redis://127.0.0.1:0", "redis://127.0.0.1:99999", "redis://127.0.0.1:", "redis://h:1/x",
          "redis://h:1/-1", "redis://h:1/1/2", "redis://h:1/99999", "redis://:secret@h:1",
          "redis://user@h:1", "redis://h:1?db=2", "redis://h:1#x"}) {
        const CommandLine cl = Parse({"--database", db, "--redis", bad});
        EXPECT_FALSE(cl.error.isEmpty()) << bad;
        EXPECT_FALSE(cl.error.contains(QLatin1Char('\n'))) << "one line: " << bad;
    }
    EXPECT_FALSE(Parse({"--database", db, "--redis"}).error.isEmpty());
    EXPECT_TRUE(
        Parse({"--redis", "redis://127.0.0.1:6379"}).error.contains(QStringLiteral("--database")))
        << "nodes that do not share one database would not share their accounts";
}

TEST(ServerCommandLineTest, AccountNames) {
    QString error;
    // Names are converted to GBK, two bytes for each of these characters.
    EXPECT_EQ(AccountName(QStringLiteral("五子教室"), &error),
              std::string("\xCE\xE5\xD7\xD3\xBD\xCC\xCA\xD2"));
    // 倉 ends in the byte of "}", which is not a bracket inside a character.
    EXPECT_TRUE(AccountName(QStringLiteral("倉"), &error).has_value());
    // "Guest" at the start is refused in either case, as are blanks, brackets and, in the last
    // entry, a name of 21 letters.
    for (const char* bad : {"", "Guest7", "guestx", "a b", "a{b", "a>b", "abcdefghijklmnopqrstu"})
        EXPECT_FALSE(AccountName(QString::fromUtf8(bad), &error).has_value()) << bad;
}

class UserCommandTest : public ::testing::Test {
protected:
    // Runs one user command in this process and returns its exit code. The streams are memory and
    // a temporary file, so neither the terminal nor the real standard input is touched. Each call
    // replaces m_out.
    int Run(QStringList args, const std::string& input) {
        // Puts the folder in front of the command: "user list" becomes "--data <folder> user
        // list".
        args.prepend(QStringLiteral("--data"));
        args.insert(1, m_dir.path());
        const CommandLine cl = Parse(args);
        EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
        // The cast is needed because fmemopen takes a plain pointer; opened for reading, the
        // stream does not write to the string.
        FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
        char* outBuf = nullptr;
        size_t outSize = 0;
        FILE* out = open_memstream(&outBuf, &outSize);
        FILE* err = tmpfile();
        const int rc = RunUserCommand(cl, in, out, err);
        std::fclose(in);
        std::fclose(out);
        std::fclose(err);
        // The buffer and its size are settled only once the stream is closed, and the buffer then
        // belongs to the caller, who has to free it.
        m_out = std::string(outBuf, outSize);
        std::free(outBuf);
        return rc;
    }
    // Opens the database file anew, so it sees what a command really stored. A file that cannot be
    // opened counts as a wrong password.
    bool Check(const std::string& name, const std::string& password) {
        AccountStore store;
        QString error;
        return store.Open(m_dir.path() + "/vorel.db", &error) &&
               store.CheckPassword(name, password);
    }
    QTemporaryDir m_dir;
    std::string m_out;
};

TEST_F(UserCommandTest, AddListBlockAndChangePassword) {
    EXPECT_EQ(Run({"user", "add", "Teach", "--level", "4"}, "s3cret\n"), 0);
    EXPECT_TRUE(Check("Teach", "s3cret"));
    EXPECT_NE(Run({"user", "add", "Teach", "--level", "1"}, "x\n"), 0) << "exists";
    // Both characters of a Windows line end have to come off the password, or the check below
    // would fail.
    EXPECT_EQ(Run({"user", "add", "学员", "--level", "1"}, "密码\r\n"), 0);
    // The password is stored as the GBK bytes the client will send.
    EXPECT_TRUE(Check("\xD1\xA7\xD4\xB1", "\xC3\xDC\xC2\xEB"));
    EXPECT_EQ(Run({"user", "block", "Teach"}, ""), 0);
    EXPECT_EQ(Run({"user", "list"}, ""), 0);
    // Names come out as UTF-8 although they are stored in GBK, and a blocked account has a third
    // column.
    EXPECT_EQ(m_out, "Teach\t4\tblocked\n学员\t1\n");
    EXPECT_EQ(Run({"user", "unblock", "Teach"}, ""), 0);
    EXPECT_EQ(Run({"user", "passwd", "Teach"}, "other\n"), 0);
    EXPECT_TRUE(Check("Teach", "other"));
    EXPECT_FALSE(Check("Teach", "s3cret"));
    EXPECT_NE(Run({"user", "passwd", "Nobody"}, "x\n"), 0);
    EXPECT_NE(Run({"user", "add", "Empty", "--level", "1"}, ""), 0) << "no password";
}

TEST_F(UserCommandTest, PasswordsAreStoredSaltedNeverInTheClear) {
    ASSERT_EQ(Run({"user", "add", "A", "--level", "1"}, "same\n"), 0);
    ASSERT_EQ(Run({"user", "add", "B", "--level", "1"}, "same\n"), 0);
    QFile db(m_dir.path() + "/vorel.db");
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    // Searches the raw file, so the password would be found in whichever table or column it was
    // written.
    const QByteArray bytes = db.readAll();
    EXPECT_FALSE(bytes.contains("same"));
    AccountStore store;
    QString error;
    ASSERT_TRUE(store.Open(m_dir.path() + "/vorel.db", &error));
    EXPECT_TRUE(store.CheckPassword("A", "same"));
    EXPECT_FALSE(store.CheckPassword("A", "Same"));
}

}  // namespace

TEST(ServerUsageTest, NamesEveryOptionAndCommand) {
    const QString usage = QString::fromLatin1(ServerUsage());
    const char* everything[] = {
        "--listen", "--data", "--min-version", "--update-text", "--max-per-address",
        "--max-clients", "--http", "--forms-per-hour", "--database", "--database-password-file",
        "--redis", "--chat-rate", "--chat-burst", "--guest-chat-rate", "--guest-chat-burst",
        "--board-rate", "--board-burst", "--guest-board-rate", "--guest-board-burst",
        "--flood-disconnect", "--record-cap-kb", "--login-delay", "--login-delay-cap", "--level",
        "user add", "user list", "block NAME", "unblock NAME", "passwd NAME", "user requests",
        "accept NAME", "refuse NAME"};
    for (const char* name : everything)
        EXPECT_TRUE(usage.contains(QString::fromLatin1(name))) << name;
    // Every option the parser knows is named.
    for (const QString& word : usage.split(QRegularExpression(QStringLiteral("[^-a-z]+")))) {
        // The split keeps only runs of small letters and hyphens, so value names in capitals and
        // punctuation fall away and "--data" remains as a word.
        if (!word.startsWith(QLatin1String("--"))) continue;
        const CommandLine cl = ParseCommandLine({QStringLiteral("vorel-server"), word});
        // An option given without its value is still an error, but a different one; only the
        // message for an option the parser does not know counts here.
        EXPECT_FALSE(cl.error.startsWith(QLatin1String("unknown option"))) << word.toStdString();
    }
}
