// vorel-server as a process: its one-line errors, and SIGTERM refusing logins under way with
// [407] before it ends cleanly.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "ServerTestClient.h"
#include "server/AccountStore.h"

namespace {

// Starts the built vorel-server as a separate process and judges it by its error output, exit code
// and behaviour towards clients. The tests let the system choose a port and read the number from
// the line the server logs once it listens, so nothing may connect before that line has arrived.
// From then on ServerTestClient talks to it over loopback, and terminate() ends it. The data
// folder belongs to the test, which lets a second process continue from what the first one left.
const QString kServer = QStringLiteral(VOREL_BINARY_DIR "/server/vorel-server");

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp() also keeps the test body from running.
        if (!QFile::exists(kServer)) GTEST_SKIP() << "vorel-server is not built";
        ASSERT_TRUE(m_dir.isValid());
    }
    QTemporaryDir m_dir;
};

TEST_F(ServerProcessTest, ATakenPortOrAnUnusableFolderIsOneLineAndAFailure) {
    QTcpServer holder;
    // The port stays taken as long as holder lives, which is the whole test.
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    QFile file(m_dir.path() + "/not-a-folder");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A records folder that nobody, root included, can write into.
    QTemporaryDir unwritable;
    // The server finds "records" already there, but the link leads into /proc, where no file can
    // be created.
    ASSERT_TRUE(QFile::link("/proc/self", unwritable.path() + "/records"));
    const QStringList cases[] = {
        {"--listen", QStringLiteral("127.0.0.1:%1").arg(holder.serverPort()), "--data",
         m_dir.path()},
        {"--listen", "127.0.0.1:0", "--data", file.fileName()},
        {"--listen", "127.0.0.1:0", "--data", unwritable.path()},
    };
    for (const QStringList& args : cases) {
        QProcess p;
        p.start(kServer, args);
        // A server that started in spite of the fault would keep running and fail here after ten
        // seconds.
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_NE(p.exitCode(), 0);
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("vorel-server: cannot")) << err.toStdString();
    }
}

// Starts vorel-server on the test's data folder; the port it listens on, 0 when it did not.
quint16 StartOn(QProcess& p, const QString& dir) {
    p.start(kServer, {"--listen", "127.0.0.1:0", "--data", dir});
    if (!p.waitForStarted()) return 0;
    QByteArray err;
    if (!QTest::qWaitFor(
            [&] {
                // Output can arrive in pieces, so it is collected until the whole phrase is there.
                err += p.readAllStandardError();
                return err.contains("listening on");
            },
            10000))
        return 0;
    const int at = static_cast<int>(err.indexOf("127.0.0.1:")) + 10;
    return static_cast<quint16>(err.mid(at, err.indexOf(',', at) - at).toInt());
}

TEST_F(ServerProcessTest, TheBoardsAreAsTheyWereAfterTheServerIsRestarted) {
    {
        // The inner block closes the store before the server opens the same file.
        AccountStore store;
        QString error;
        ASSERT_TRUE(store.Open(m_dir.path() + "/vorel.db", &error));
        store.SetHashIterations(16);
        ASSERT_TRUE(store.Add("Teach", 4, "pw"));
    }
    std::vector<std::string> before;
    {
        QProcess p;
        const quint16 port = StartOn(p, m_dir.path());
        ASSERT_NE(port, 0);
        ServerTestClient t(port);
        ASSERT_TRUE(t.LogIn("Teach", "pw"));
        // In room 00 three moves, a mark on the third and a step back; then one move in room 07.
        // The shown move thus differs from the last one, which a restart could easily lose.
        for (const char* request :
             {"[209]0", "[202]000HH{Teach}", "[202]001HI{Teach}", "[202]000II{Teach}",
              "[212]00003IIA{Teach}", "[203]00{Teach}", "[209]7", "[202]070AA{Teach}"})
            t.Send(request);
        // The last request has taken effect once its relay is back, so the boards asked for next
        // are complete.
        ASSERT_TRUE(t.WaitForPrefix("[202]070AA{Teach}").has_value());
        for (const char* room : {"00", "07"}) {
            t.Send(std::string("[200]") + room);
            const auto board = t.WaitForPrefix("[200]" + std::string(room));
            ASSERT_TRUE(board.has_value());
            before.push_back(*board);
        }
        p.terminate();
        ASSERT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    // After the room number 00 come the count of moves, 003, and the shown move, 002.
    EXPECT_EQ(before[0].substr(0, 13), "[200]00003002") << "three moves, the second shown";
    QProcess again;
    const quint16 port = StartOn(again, m_dir.path());
    ASSERT_NE(port, 0);
    ServerTestClient t(port);
    ASSERT_TRUE(t.LogIn("Teach", "pw"));
    t.Send("[209]0");
    // On entry the restarted server must send the same board message as before, with its moves,
    // shown move and mark.
    EXPECT_TRUE(t.Expect(before[0]));
    t.Send("[209]7");
    EXPECT_TRUE(t.Expect(before[1]));
    again.terminate();
    ASSERT_TRUE(again.state() == QProcess::NotRunning || again.waitForFinished(10000));
}

TEST_F(ServerProcessTest, TerminationRefusesPendingLoginsAndEndsCleanly) {
    QProcess p;
    p.start(kServer, {"--listen", "127.0.0.1:0", "--data", m_dir.path()});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray err;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            err += p.readAllStandardError();
            return err.contains("listening on");
        },
        10000));
    const int at = static_cast<int>(err.indexOf("127.0.0.1:")) + 10;
    const quint16 port = static_cast<quint16>(err.mid(at, err.indexOf(',', at) - at).toInt());
    // Connected but never logged in, in contrast to guest: this one must be told [407], the other
    // only has to be closed.
    ServerTestClient pending(port);
    ServerTestClient guest(port);
    ASSERT_TRUE(guest.LogIn("Guest", ""));
    p.terminate();
    EXPECT_TRUE(pending.Expect("[407]"));
    EXPECT_TRUE(guest.WaitClosed());
    // The waits above run the event loop, so the process may have been reaped already, and
    // waitForFinished answers false for a process that has finished.
    ASSERT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(10000));
    // The server has to end by itself; a process killed by the signal would report a crash, and
    // its exit code would mean nothing.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
