// The Redis connection against a real redis-server: pipelined replies in order, error replies
// handed to their command, the database of the address, and the ways a link ends.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include "RedisServer.h"
#include "server/RedisLink.h"

namespace {

// Checks RedisLink through its callbacks and its Opened and Closed signals, since everything after
// Open and Send happens while the Qt event loop turns. Tests open a link, queue commands, then
// spin the loop until the last callback has run or a signal has come. The real server covers
// ordering, database selection and sudden death; a small QTcpServer stands in where a peer has to
// misbehave.
class RedisLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(m_redis.Start(&error)) << error.toStdString();
    }
    // Opens `link` on the test server's address (with `db`), waiting for it.
    void OpenLink(RedisLink& link, int db = 0) {
        // The spy is attached before Open so that the signal cannot slip by unseen.
        QSignalSpy opened(&link, &RedisLink::Opened);
        RedisAddress a = m_redis.Address();
        a.db = db;
        link.Open(a);
        // Opened does not wait for the database to be accepted: a link to database 5000 gets
        // through here too and is closed afterwards.
        ASSERT_TRUE(opened.wait(5000));
    }
    RedisServer m_redis;
};

TEST_F(RedisLinkTest, PipelinedCommandsGetTheirOwnRepliesInOrder) {
    RedisLink link;
    EXPECT_FALSE(link.Send({"PING"})) << "nothing goes out before the link is open";
    OpenLink(link);
    std::vector<long long> counts;
    std::vector<std::string> echoes;
    // The length is given because the leading NUL would otherwise end the string at once. The
    // bytes look like protocol headers, so an ECHO comes back whole only if lengths, not line
    // ends, delimit it.
    const std::string binary("\0\r\n*1\r\n$\xff", 9);
    for (int i = 0; i < 2000; ++i) {
        // Each INCR of the same key has a different answer, 1 to 2000, so a reply handed to the
        // wrong callback shows up as a number out of place.
        ASSERT_TRUE(
            link.Send({"INCR", "k"}, [&](const RedisReply& r) { counts.push_back(r.integer); }));
        // True for i = 0, 500, 1000 and 1500, which gives the four echoes expected below.
        if (i % 500 == 0)
            link.Send({"ECHO", binary + std::to_string(i)},
                      [&](const RedisReply& r) { echoes.push_back(r.text); });
    }
    std::optional<RedisReply> error;
    link.Send({"NOSUCHCOMMAND", "x"}, [&](const RedisReply& r) { error = r; });
    std::optional<RedisReply> after;
    link.Send({"GET", "k"}, [&](const RedisReply& r) { after = r; });
    // Waiting for the last command is enough: replies come in order, so every earlier callback has
    // run by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.has_value(); }, 10000));
    ASSERT_EQ(counts.size(), 2000u);
    for (size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], static_cast<long long>(i + 1));
    EXPECT_EQ(echoes, (std::vector<std::string>{binary + "0", binary + "500", binary + "1000",
                                                binary + "1500"}));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->IsError());
    EXPECT_NE(error->text.find("unknown command"), std::string::npos) << error->text;
    EXPECT_EQ(after->text, "2000") << "an error reply leaves the link open";
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Waiting(), 0u);
}

TEST_F(RedisLinkTest, AReplyThatCameDuringALongTurnIsNoStall) {
    RedisLink link;
    // The limit is a third of the 600 ms sleep below, so a link that judged by elapsed time alone
    // would close.
    link.SetStallMs(200);
    OpenLink(link);
    QSignalSpy closed(&link, &RedisLink::Closed);
    bool answered = false;
    link.Send({"PING"}, [&](const RedisReply&) { answered = true; });
    // The reply comes at once but waits while this turn of the event loop lasts longer than
    // the stall limit; holding the loop is the point, not a wait.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // written out
    QThread::msleep(600);
    // Either outcome ends the wait, so a wrongly closed link fails at once instead of after five
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered || !closed.isEmpty(); }, 5000));
    EXPECT_TRUE(answered);
    // The message is evaluated only when the check fails, and then the list has a first element to
    // show.
    EXPECT_TRUE(closed.isEmpty()) << closed.first().first().toString().toStdString();
    EXPECT_TRUE(link.IsOpen());
}

TEST_F(RedisLinkTest, TheAddressSelectsItsDatabase) {
    RedisLink three;
    OpenLink(three, 3);
    bool set = false;
    three.Send({"SET", "where", "three"}, [&](const RedisReply&) { set = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return set; }, 5000));
    const auto inZero = m_redis.Call({"EXISTS", "where"});
    ASSERT_TRUE(inZero);
    EXPECT_EQ(inZero->integer, 0);
    // Selecting and reading inside one script makes it a single command, so it does not depend on
    // which database the connection is using. The closing "0" says that no key names follow.
    const auto inThree =
        m_redis.Call({"EVAL", "redis.call('SELECT', 3) return redis.call('GET', 'where')", "0"});
    ASSERT_TRUE(inThree);
    EXPECT_EQ(inThree->text, "three");

    RedisLink missing;
    QSignalSpy closed(&missing, &RedisLink::Closed);
    OpenLink(missing, 5000);
    ASSERT_TRUE(closed.wait(5000)) << "a database the server does not have ends the link";
    // The reason given with Closed starts with the command that the server refused.
    EXPECT_TRUE(closed.first().first().toString().startsWith(QStringLiteral("SELECT 5000")))
        << closed.first().first().toString().toStdString();
    EXPECT_FALSE(missing.IsOpen());
}

TEST_F(RedisLinkTest, ALinkEndsWhenTheServerGoesOrSendsNoReply) {
    RedisLink link;
    OpenLink(link);
    bool called = false;
    // Redis answers this one only after the server is gone.
    link.Send({"BLPOP", "nothing", "0"}, [&](const RedisReply&) { called = true; });
    QSignalSpy closed(&link, &RedisLink::Closed);
    m_redis.Kill();
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(link.IsOpen());
    // A callback is dropped when the link ends, so code that must react to a lost command has to
    // listen to Closed.
    EXPECT_FALSE(called) << "a reply that never came calls nobody";

    RedisLink refused;
    QSignalSpy refusedClosed(&refused, &RedisLink::Closed);
    // A connection that never came about is reported through Closed as well.
    refused.Open(m_redis.Address());
    EXPECT_TRUE(refusedClosed.wait(5000)) << "nobody listens on the port now";

    // A peer that answers with what is no reply, and one that never answers.
    QTcpServer fake;
    // Port 0 lets the system pick a free one, read back with serverPort().
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    bool silent = false;
    QObject::connect(&fake, &QTcpServer::newConnection, [&] {
        QTcpSocket* s = fake.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, &silent] {
            s->readAll();
            // One good reply is followed by a line whose first byte is no reply type. `silent` is
            // captured by reference, so each round below switches the behaviour of this one
            // handler.
            if (!silent) s->write("+OK\r\n?what\r\n");
        });
    });
    RedisAddress fakeAddress;
    fakeAddress.host = QStringLiteral("127.0.0.1");
    fakeAddress.port = fake.serverPort();
    // The first round ends on the malformed line, the second on the 200 ms limit with nothing
    // received; the reason texts below tell them apart.
    for (const bool quiet : {false, true}) {
        silent = quiet;
        RedisLink odd;
        odd.SetStallMs(quiet ? 200 : 0);
        QSignalSpy opened(&odd, &RedisLink::Opened);
        QSignalSpy oddClosed(&odd, &RedisLink::Closed);
        odd.Open(fakeAddress);
        ASSERT_TRUE(opened.wait(5000));
        RedisReply first;
        // This PING is answered by "+OK", and the bad line then arrives where the second PING's
        // reply should be.
        odd.Send({"PING"}, [&](const RedisReply& r) { first = r; });
        odd.Send({"PING"});
        ASSERT_TRUE(oddClosed.wait(5000)) << quiet;
        EXPECT_EQ(oddClosed.first().first().toString(),
                  quiet ? QStringLiteral("no answer for 200 ms")
                        : QStringLiteral("the server sent what is no reply"));
        if (!quiet) {
            EXPECT_EQ(first.text, "OK") << "the good reply before it was handed over";
        }
    }
}

}  // namespace
