// The main window's ways of opening a course record: Ctrl+O and dropping a file on it.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "records/CPlaybackPage.h"
#include "tests/support/ClientWindowFixture.h"

namespace {

class MainFrameTest : public ClientWindowFixture {
protected:
    QString MakeRecord(const QString& name) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Drags `urls` over the window and drops them; whether the window took the drag.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = m_frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &drop);
        return true;
    }
};

TEST_F(MainFrameTest, CtrlOAsksForACourseRecordAndPlaysIt) {
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    // Cancelled: nothing opens.
    QTest::keyClick(m_frame.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_platform.prompter.Records().size(), 1u);
    EXPECT_EQ(m_platform.prompter.Records()[0].filter, QStringLiteral("Vorel课程文件 (*.lcr)"));
    EXPECT_EQ(Tabs().Count(), 1);

    const QString path = MakeRecord(QStringLiteral("一.lcr"));
    m_platform.prompter.QueueFileName(path);
    QTest::keyClick(m_frame.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(View().FindStudyRoomPage(), nullptr);
    EXPECT_EQ(View().FindStudyRoomPage()->LoadedPath(), path);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [自习室] - 一.lcr"));
}

TEST_F(MainFrameTest, ADroppedFileReloadsTheOneStudyRoom) {
    const QString first = MakeRecord(QStringLiteral("a.lcr"));
    const QString second = MakeRecord(QStringLiteral("b.lcr"));
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("http://example.org/a.lcr"))}));
    EXPECT_EQ(Tabs().Count(), 1);

    ASSERT_TRUE(Drop({QUrl::fromLocalFile(first)}));
    CPlaybackPage* study = View().FindStudyRoomPage();
    ASSERT_NE(study, nullptr);
    Tabs().ActivatePage(0);
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(second)}));
    EXPECT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(View().FindStudyRoomPage(), study);
    EXPECT_EQ(study->LoadedPath(), second);
    EXPECT_EQ(study->LoadCount(), 2);
    EXPECT_EQ(Tabs().Current(), 1);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [自习室] - b.lcr"));
}

}  // namespace
