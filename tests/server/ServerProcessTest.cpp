// vorel-server as a process: its one-line errors, and SIGTERM refusing logins under way with
// [407] before it ends cleanly.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "ServerTestClient.h"

namespace {

const QString kServer = QStringLiteral(VOREL_BINARY_DIR "/server/vorel-server");

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(kServer)) GTEST_SKIP() << "vorel-server is not built";
        ASSERT_TRUE(m_dir.isValid());
    }
    QTemporaryDir m_dir;
};

TEST_F(ServerProcessTest, ATakenPortOrAnUnusableFolderIsOneLineAndAFailure) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    QFile file(m_dir.path() + "/not-a-folder");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A records folder that nobody, root included, can write into.
    QTemporaryDir unwritable;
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
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_NE(p.exitCode(), 0);
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("vorel-server: cannot")) << err.toStdString();
    }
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
    ServerTestClient pending(port);
    ServerTestClient guest(port);
    ASSERT_TRUE(guest.LogIn("Guest", ""));
    p.terminate();
    EXPECT_TRUE(pending.Expect("[407]"));
    EXPECT_TRUE(guest.WaitClosed());
    // The waits above run the event loop, so the process may have been reaped already, and
    // waitForFinished answers false for a process that has finished.
    ASSERT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

}  // namespace
