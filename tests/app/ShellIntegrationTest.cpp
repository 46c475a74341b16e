// The ".lcr" registration under a temporary XDG data home: the entries, and a second run that
// finds nothing to do.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/CLectornApp.h"
#include "app/ShellIntegration.h"
#include "tests/support/TestPlatform.h"

namespace {

// The fixture points XDG_DATA_HOME at a temporary folder of its own, so what the registration
// writes can be read back from disk and checked line by line. Programs it starts are recorded by a
// FakeShell, whose list the tests compare and clear. The variable is set before each test body and
// put back afterwards, because the environment belongs to the whole process. The last test reaches
// the registration through the startup of CLectornApp instead of calling it directly.
class ShellIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
    // A variable that was unset comes back set but empty, which the XDG rules treat as unset.
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldDataHome); }

    QString DesktopPath() const { return m_home.path() + "/applications/vorel-lectorn.desktop"; }
    QString MimePath() const { return m_home.path() + "/mime/packages/vorel-lectorn.xml"; }
    // A file that cannot be opened reads as empty, so a missing entry fails the content checks
    // instead of stopping the test.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_home;
    QByteArray m_oldDataHome;
    FakeShell m_shell;
};

TEST_F(ShellIntegrationTest, RegistersTheTypeOnceAndThenLeavesItAlone) {
    ASSERT_TRUE(ShellIntegration::RegisterCourseRecordType("/opt/vorel/bin/vorel", "/home/u/run/",
                                                           m_shell));
    const QByteArray desktop = Read(DesktopPath());
    const QByteArray mime = Read(MimePath());
    EXPECT_TRUE(desktop.contains("Exec=\"/opt/vorel/bin/vorel\" %f\n")) << desktop.constData();
    // The folder went in as "/home/u/run/"; the entry holds it without the final slash.
    EXPECT_TRUE(desktop.contains("Path=/home/u/run\n")) << desktop.constData();
    EXPECT_TRUE(desktop.contains("MimeType=application/x-lectorn-document;\n"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.lcr\"/>")) << mime.constData();
    EXPECT_TRUE(mime.contains(QString::fromUtf8("<comment>Vorel课程文件</comment>").toUtf8()));

    // The cache tools run on what changed, by absolute path, when they are installed.
    std::vector<FakeShell::Started> expected;
    // Order counts: the starts are compared index by index, so the MIME database must come first.
    for (auto [tool, folder] : {std::pair{"update-mime-database", "/mime"},
                                std::pair{"update-desktop-database", "/applications"}}) {
        const QString path = QStandardPaths::findExecutable(tool);
        if (!path.isEmpty()) expected.push_back({path, {m_home.path() + folder}, {}});
    }
    ASSERT_EQ(m_shell.started.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m_shell.started[i].program, expected[i].program);
        EXPECT_EQ(m_shell.started[i].arguments, expected[i].arguments);
    }

    const QDateTime stamp = QFileInfo(DesktopPath()).lastModified();
    // Emptied so that anything recorded from here on comes from the second run.
    m_shell.started.clear();
    ASSERT_TRUE(ShellIntegration::RegisterCourseRecordType("/opt/vorel/bin/vorel", "/home/u/run/",
                                                           m_shell));
    EXPECT_TRUE(m_shell.started.empty());
    EXPECT_EQ(QFileInfo(DesktopPath()).lastModified(), stamp);
    EXPECT_EQ(Read(DesktopPath()), desktop);
}

TEST_F(ShellIntegrationTest, ExecLineQuotesWhatTheShellWouldReadOtherwise) {
    const QString entry = ShellIntegration::DesktopEntry("/opt/my $dir/100%/vo\"rel", {});
    // The dollar sign and the quote each get two backslashes, since the value goes through string
    // unescaping and then Exec unquoting. The percent sign is doubled so that it is not read as a
    // field code like %f.
    EXPECT_TRUE(entry.contains(R"(Exec="/opt/my \\$dir/100%%/vo\\"rel" %f)"))
        << entry.toStdString();
    EXPECT_FALSE(entry.contains("Path="));
}

TEST_F(ShellIntegrationTest, AnUnwritableDataHomeFailsQuietly) {
    QFile blocker(m_home.path() + "/applications");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
    blocker.close();
    EXPECT_FALSE(ShellIntegration::RegisterCourseRecordType("/opt/vorel/bin/vorel", {}, m_shell));
}

TEST_F(ShellIntegrationTest, StartupRegistersTheRunningProgram) {
    TestPlatform platform;
    {
        CLectornApp app(platform.Get());
        ASSERT_TRUE(app.Startup({"vorel"}));
    }
    // The program named must be the running test binary, not the "vorel" argument.
    const QByteArray desktop = Read(DesktopPath());
    EXPECT_TRUE(
        desktop.contains(("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f").toUtf8()))
        << desktop.constData();
}

}  // namespace
