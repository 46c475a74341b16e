// One client per user: a second start of the real client hands its course-record file to the
// running one over the local socket and ends without touching the settings.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <optional>

#include "app/CMainFrame.h"
#include "app/SingleInstance.h"
#include "tests/support/ClientWindowFixture.h"
#include "ui/records/CPlaybackPage.h"

namespace {

class SingleInstanceTest : public ClientWindowFixture {
protected:
    void SetUp() override {
        ClientWindowFixture::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_home.isValid());
    }
    QString Socket() const { return m_runtime.path() + QStringLiteral("/vorel-client"); }

    void Prepare(QProcess& p, const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
    }

    // The real client started as a user would start it a second time; its exit code, or -1
    // when it did not end by itself.
    int StartSecondClient(const QStringList& args, const QString& folder) {
        QProcess p;
        Prepare(p, folder);
        QSignalSpy finished(&p, &QProcess::finished);
        p.start(QStringLiteral(VOREL_BINARY_DIR "/app/vorel"), args);
        if (!p.waitForStarted(10000)) return -2;
        // Our own loop must run meanwhile: this process is the client it talks to.
        if (!finished.wait(20000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsRecordToTheRunningClientAndEnds) {
    SingleInstance running;
    ASSERT_TRUE(
        running.Listen(Socket(), [this](const QString& file) { m_frame->OpenCourseRecord(file); }));
    const QString folder = m_folder.filePath(QStringLiteral("课程"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile record(folder + QStringLiteral("/第一课.lcr"));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.close();

    // Named relative to the folder it was started in.
    EXPECT_EQ(StartSecondClient({QStringLiteral("第一课.lcr")}, folder), 0);
    CPlaybackPage* study = View().FindStudyRoomPage();
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->LoadedPath(), QFileInfo(record).absoluteFilePath());
    // The second start never got as far as the settings, so it writes none at its end.
    EXPECT_FALSE(QDir(m_home.path() + QStringLiteral("/config/Tessary")).exists());
}

TEST_F(SingleInstanceTest, NobodyListeningMeansNoHandOff) {
    EXPECT_FALSE(SingleInstance::HandOff(Socket(), QStringLiteral("/tmp/x.lcr"), 1000));
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadClientIsTakenOverALiveOneIsNot) {
    {
        QFile stale(Socket());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    QStringList opened;
    SingleInstance first;
    ASSERT_TRUE(first.Listen(Socket(), [&](const QString& f) { opened << f; }));
    SingleInstance second;
    EXPECT_FALSE(
        second.Listen(Socket(), [&](const QString& f) { opened << QStringLiteral("!") + f; }));
    const QString path = m_folder.filePath(QStringLiteral("a.lcr"));
    EXPECT_EQ(StartSecondClient({path}, m_folder.path()), 0);
    EXPECT_EQ(opened, QStringList{path});
}

TEST_F(SingleInstanceTest, TwoStartsAtTheSameMomentLeaveOneClient) {
    // A file manager opening two selected records starts two clients at once.
    for (int round = 0; round < 3; ++round) {
        QProcess a, b;
        Prepare(a, m_folder.path());
        Prepare(b, m_folder.path());
        int ended = 0, handedOff = 0;
        for (QProcess* p : {&a, &b})
            QObject::connect(p, &QProcess::finished, [&](int code, QProcess::ExitStatus status) {
                ++ended;
                if (status == QProcess::NormalExit && code == 0) ++handedOff;
            });
        a.start(QStringLiteral(VOREL_BINARY_DIR "/app/vorel"), {m_folder.filePath(QStringLiteral("a.lcr"))});
        b.start(QStringLiteral(VOREL_BINARY_DIR "/app/vorel"), {m_folder.filePath(QStringLiteral("b.lcr"))});
        QDeadlineTimer deadline(20000);
        while (ended == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(handedOff, 1) << "round " << round;
        // The other one runs on with both files.
        EXPECT_TRUE(a.state() == QProcess::Running || b.state() == QProcess::Running);
        for (QProcess* p : {&a, &b}) {
            p->kill();
            p->waitForFinished();
        }
        QFile::remove(Socket() + QStringLiteral(".lock"));
    }
}

TEST_F(SingleInstanceTest, TheSocketStaysInAFolderOfTheUsersOwn) {
    QTemporaryDir cache;
    QTemporaryDir open;
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                       QFileDevice::ExeOther));
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    const QString ownCache = cache.path() + QStringLiteral("/vorel-runtime");
    const struct {
        const char* what;
        std::optional<QString> runtime;
        QString folder;
    } cases[] = {
        {"a private runtime folder", m_runtime.path(), m_runtime.path()},
        {"no runtime folder (ssh, su)", std::nullopt, ownCache},
        {"a runtime folder others may enter", open.path(), ownCache},
    };
    for (const auto& c : cases) {
        if (c.runtime)
            qputenv("XDG_RUNTIME_DIR", c.runtime->toLocal8Bit());
        else
            qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(SingleInstance::SocketFolder(), c.folder) << c.what;
    }
    EXPECT_TRUE(SingleInstance::IsPrivateFolder(ownCache));
    EXPECT_FALSE(SingleInstance::IsPrivateFolder(open.path()));
    // A socket in a folder others can enter is neither listened at nor handed anything.
    SingleInstance instance;
    EXPECT_EQ(instance.ClaimOrHandOff(open.path() + QStringLiteral("/vorel-client"), QString(), 0),
              SingleInstance::Claim::Alone);
    EXPECT_FALSE(QFile::exists(open.path() + QStringLiteral("/vorel-client")));
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedCache.isEmpty()) qunsetenv("XDG_CACHE_HOME"); else qputenv("XDG_CACHE_HOME", savedCache);
}

}  // namespace
