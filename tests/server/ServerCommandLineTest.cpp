// The command line: options, the user commands with the password from standard input, and the
// account names it accepts.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>

#include "server/AccountStore.h"
#include "server/ServerMain.h"

namespace {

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
    EXPECT_EQ(Parse({"--listen", "localhost:7000"}).options.address.toString(),
              QStringLiteral("127.0.0.1"));
    const CommandLine limits =
        Parse({"--guest-chat-rate", "6", "--board-burst", "9", "--flood-disconnect", "0"});
    EXPECT_TRUE(limits.error.isEmpty()) << limits.error.toStdString();
    EXPECT_EQ(limits.options.guestChatPerMinute, 6);
    EXPECT_EQ(limits.options.boardBurst, 9);
    EXPECT_EQ(limits.options.floodDisconnectAfter, 0);
    EXPECT_EQ(Parse({"--login-delay-cap", "10"}).options.loginDelayCapMs, 10000);
    EXPECT_EQ(limits.options.chatPerMinute, ServerOptions().chatPerMinute);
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

TEST(ServerCommandLineTest, AccountNames) {
    QString error;
    EXPECT_EQ(AccountName(QStringLiteral("五子教室"), &error),
              std::string("\xCE\xE5\xD7\xD3\xBD\xCC\xCA\xD2"));
    // 倉 ends in the byte of "}", which is not a bracket inside a character.
    EXPECT_TRUE(AccountName(QStringLiteral("倉"), &error).has_value());
    for (const char* bad : {"", "Guest7", "guestx", "a b", "a{b", "a>b", "abcdefghijklmnopqrstu"})
        EXPECT_FALSE(AccountName(QString::fromUtf8(bad), &error).has_value()) << bad;
}

class UserCommandTest : public ::testing::Test {
protected:
    int Run(QStringList args, const std::string& input) {
        args.prepend(QStringLiteral("--data"));
        args.insert(1, m_dir.path());
        const CommandLine cl = Parse(args);
        EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
        FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
        char* outBuf = nullptr;
        size_t outSize = 0;
        FILE* out = open_memstream(&outBuf, &outSize);
        FILE* err = tmpfile();
        const int rc = RunUserCommand(cl, in, out, err);
        std::fclose(in);
        std::fclose(out);
        std::fclose(err);
        m_out = std::string(outBuf, outSize);
        std::free(outBuf);
        return rc;
    }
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
    EXPECT_EQ(Run({"user", "add", "学员", "--level", "1"}, "密码\r\n"), 0);
    // The password is stored as the GBK bytes the client will send.
    EXPECT_TRUE(Check("\xD1\xA7\xD4\xB1", "\xC3\xDC\xC2\xEB"));
    EXPECT_EQ(Run({"user", "block", "Teach"}, ""), 0);
    EXPECT_EQ(Run({"user", "list"}, ""), 0);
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
    const QByteArray bytes = db.readAll();
    EXPECT_FALSE(bytes.contains("same"));
    AccountStore store;
    QString error;
    ASSERT_TRUE(store.Open(m_dir.path() + "/vorel.db", &error));
    EXPECT_TRUE(store.CheckPassword("A", "same"));
    EXPECT_FALSE(store.CheckPassword("A", "Same"));
}

}  // namespace
