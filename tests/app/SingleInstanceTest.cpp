// One client per user: a second start of the real client hands its course-record file to the
// running one over the local socket and ends without touching the settings.
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>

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

    // The real client started as a user would start it a second time; its exit code, or -1
    // when it did not end by itself.
    int StartSecondClient(const QStringList& args, const QString& folder) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder);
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

}  // namespace
