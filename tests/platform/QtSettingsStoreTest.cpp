// The Qt settings store at a temporary folder: layout on disk, defaults, and a round trip.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/QtSettingsStore.h"

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder that is
// removed afterwards, and no keys carry over.
class QtSettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

TEST_F(QtSettingsStoreTest, EmptyStoreAnswersFallbacks) {
    QtSettingsStore store(m_dir.path());
    EXPECT_FALSE(store.Contains("ShowNumber"));
    EXPECT_EQ(store.Value("ShowNumber", 1).toInt(), 1);
    EXPECT_EQ(store.Value("Server", QStringLiteral("localhost:6666")).toString(),
              QStringLiteral("localhost:6666"));
}

TEST_F(QtSettingsStoreTest, ValuesSurviveANewStoreOnTheSameFolder) {
    const QString chinese = QString::fromUtf8("五子教室");
    {
        QtSettingsStore store(m_dir.path());
        store.SetValue("Speed", 1500);
        store.SetValue("UserID", chinese);
        store.SetValue("Password", QString());
        store.SetValue("Server", QStringLiteral("10.0.0.5:805"));
        // The first store is synced and destroyed before the second opens the folder, so the
        // answers below cannot come from the first object.
        store.Sync();
    }
    QtSettingsStore store(m_dir.path());
    EXPECT_EQ(store.Value("Speed", 0).toInt(), 1500);
    EXPECT_EQ(store.Value("UserID", QString()).toString(), chinese);
    EXPECT_TRUE(store.Contains("Password"));
    // A stored empty value wins over the fallback: "x" would come back only if the key were
    // absent.
    EXPECT_EQ(store.Value("Password", QStringLiteral("x")).toString(), QString());
    EXPECT_EQ(store.Value("Server", QString()).toString(), QStringLiteral("10.0.0.5:805"));
}

TEST_F(QtSettingsStoreTest, KeysLiveInTheSettingsSectionOfTheApplicationFile) {
    {
        QtSettingsStore store(m_dir.path());
        store.SetValue("ShowNumber", 0);
        store.Sync();
        EXPECT_EQ(store.Location(),
                  m_dir.path() + QString::fromUtf8("/Tessary/Lectorn/Vorel客户端.conf"));
    }
    // Reads the file directly, not through a store, so the path, the section name and the key
    // spelling on disk are all pinned.
    QFile f(m_dir.path() + QString::fromUtf8("/Tessary/Lectorn/Vorel客户端.conf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("[Settings]")) << text.constData();
    EXPECT_TRUE(text.contains("ShowNumber=0")) << text.constData();
}

TEST_F(QtSettingsStoreTest, RecentFilesHaveASectionOfTheirOwn) {
    const QString chinese = QString::fromUtf8("/课程/五子.lcr");
    {
        QtSettingsStore store(m_dir.path());
        store.SetValue("UserID", "alice");
        // Four entries first, then two, so that File3 and File4 have to be removed and not merely
        // left unread.
        store.SetRecentFiles({"/a.lcr", chinese, "/c.lcr", "/d.lcr"});
        store.SetRecentFiles({chinese, "/a.lcr"});  // a shorter list leaves no old entries
        store.SetValue("Speed", 900);               // still in "Settings"
        store.Sync();
    }
    QtSettingsStore store(m_dir.path());
    // Asking for more entries than exist gives just the two stored; a smaller limit, as below,
    // takes them from the front.
    EXPECT_EQ(store.RecentFiles(4), QStringList({chinese, "/a.lcr"}));
    EXPECT_EQ(store.RecentFiles(1), QStringList({chinese}));
    EXPECT_EQ(store.Value("UserID", QString()).toString(), QStringLiteral("alice"));
    EXPECT_EQ(store.Value("Speed", 0).toInt(), 900);
    // Contains looks among the ordinary settings, so the list's own File1 key stays invisible to
    // it.
    EXPECT_FALSE(store.Contains("File1"));
    QFile f(store.Location());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // QSettings writes a space in a section name as %20. The newline in the pattern also requires
    // File1 to follow the header directly.
    EXPECT_TRUE(text.contains("[Recent%20File%20List]\nFile1=")) << text.constData();
    EXPECT_FALSE(text.contains("File3")) << text.constData();
}

}  // namespace
