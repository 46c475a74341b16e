// Whole-file saving: a write cut short while flushing leaves the earlier file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <csignal>

#include "platform/io/SaveFile.h"

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of this process may not grow past `bytes` while it lives (a full disk, in effect).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int);
};

TEST(SaveFileTest, AWriteCutShortKeepsTheEarlierFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("棋谱.sgf"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("(;FF[4]GM[4];B[hh])");
    }
    QString reason;
    {
        const FileSizeLimit limit(64);
        QSaveFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));  // buffered: the failure shows only when flushed
        EXPECT_FALSE(CommitWhole(file, &reason));
    }
    EXPECT_EQ(Read(path), QByteArray("(;FF[4]GM[4];B[hh])"));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";

    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("(;FF[4]GM[4];B[ii])");
    EXPECT_TRUE(CommitWhole(file));
    EXPECT_EQ(Read(path), QByteArray("(;FF[4]GM[4];B[ii])"));
}

}  // namespace
