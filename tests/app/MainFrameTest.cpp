// The main window's ways of opening a course record: Ctrl+O and dropping a file on it.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include "app/CLobbyPage.h"
#include "app/CLobbyPicture.h"
#include "tests/support/ClientWindowFixture.h"
#include "ui/records/CPlaybackPage.h"

namespace {

// Drives the main window through Ctrl+O, synthetic drag events and resizing, then checks the tabs,
// the title and the geometry that result. The record tests make a file on disk, hand its path to
// the window through the fake prompter or a drop, and follow it to the study room page. The size
// and screenshot tests address pages by tab index. They run the event loop after a change of size
// or page, so that layout has settled before it is measured or grabbed.
class MainFrameTest : public ClientWindowFixture {
protected:
    QString MakeRecord(const QString& name) {
        const QString path = m_folder.filePath(name);
        // The file stays empty, as the tests look at the path, the title and the load count and
        // not at moves. QFile's destructor closes it on return.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Drags `urls` over the window and drops them; whether the window took the drag.
    bool Drop(const QList<QUrl>& urls) {
        // Both events only point at this stack object. That works because sendEvent returns after
        // the handlers have run; a posted event would outlive the data.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = m_frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &enter);
        // As in a real drag, a window that refuses the enter gets no drop. True therefore means
        // that the drag was accepted and the drop delivered, not that a record was loaded.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &drop);
        return true;
    }
};

TEST_F(MainFrameTest, CtrlOAsksForACourseRecordAndPlaysIt) {
    m_frame->activateWindow();
    // Qt matches window-level shortcuts only in the active window, so the key press has to wait
    // for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    // Cancelled: nothing opens.
    QTest::keyClick(m_frame.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_platform.prompter.Records().size(), 1u);
    EXPECT_EQ(m_platform.prompter.Records()[0].filter, QStringLiteral("Vorel课程文件 (*.lcr)"));
    EXPECT_EQ(Tabs().Count(), 1);

    // A name outside ASCII, so a lossy conversion on the way to the loaded path or the title would
    // show.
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
    // The suffix is that of a record, so the refusal has to come from the URL not being a local
    // file.
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("http://example.org/a.lcr"))}));
    EXPECT_EQ(Tabs().Count(), 1);

    ASSERT_TRUE(Drop({QUrl::fromLocalFile(first)}));
    CPlaybackPage* study = View().FindStudyRoomPage();
    ASSERT_NE(study, nullptr);
    // Leaves the study room, so that the check for tab 1 below proves the second drop brought it
    // forward again.
    Tabs().ActivatePage(0);
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(second)}));
    EXPECT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(View().FindStudyRoomPage(), study);
    EXPECT_EQ(study->LoadedPath(), second);
    // One load for each accepted drop, both in the same page object.
    EXPECT_EQ(study->LoadCount(), 2);
    EXPECT_EQ(Tabs().Current(), 1);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [自习室] - b.lcr"));
}

}  // namespace

namespace {

using WindowSizeTest = ClientWindowFixture;

// Every visible button of the active page shows its whole caption and lies inside the page.
void ExpectReadable(QWidget* page, const char* what) {
    int buttons = 0;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        // isVisibleTo asks about the button within the page, whatever the state of the page's own
        // parents. A button without text has no caption to cut off.
        if (!b->isVisibleTo(page) || b->text().isEmpty()) continue;
        ++buttons;
        // A button's own position is relative to its direct parent, so nested ones must be mapped
        // to the page's coordinates first.
        const QRect inPage(b->mapTo(page, QPoint(0, 0)), b->size());
        EXPECT_TRUE(page->rect().contains(inPage))
            << what << ": " << b->text().toStdString() << " leaves the page";
        // A check box's caption sits right of its box.
        const int box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) ? 18 : 4;
        // A caption 60 pixels wide needs 78 in a check box or radio button and 64 in another
        // button.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + box)
            << what << ": \"" << b->text().toStdString() << "\" is " << b->width() << " wide";
    }
    // Without a count, a page with no visible captions would pass unchecked; at least six are
    // required.
    EXPECT_GT(buttons, 5) << what;
}

TEST_F(WindowSizeTest, AtTheMinimumSizeEveryPageShowsItsButtonsWhole) {
    m_frame->resize(m_frame->minimumSize());
    ASSERT_EQ(m_frame->minimumSize(), QSize(CMainFrame::kMinimumWidth, CMainFrame::kMinimumHeight));
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    ASSERT_TRUE(Tabs().AddRecordingRoomPage(false));
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Teacher, false));  // the teacher's classroom has the most buttons
    ASSERT_TRUE(Tabs().AddRoomPage(1, UserLevel::Administrator, false));
    for (int i = 0; i < Tabs().Count(); ++i) {
        Tabs().ActivatePage(i);
        // A page behind another tab may not have its final layout until it is shown and its
        // pending events have run.
        QApplication::processEvents();
        QWidget* page = Tabs().PageAt(i);
        ASSERT_NE(page, nullptr);
        ExpectReadable(page, qPrintable(Tabs().TabBar()->tabText(i)));
    }
}

TEST_F(WindowSizeTest, LobbyPictureKeepsItsProportionsAtAnySize) {
    for (const QSize size : {QSize(CMainFrame::kMinimumWidth, CMainFrame::kMinimumHeight),
                             QSize(1280, 1024), QSize(1920, 1080)}) {
        m_frame->resize(size);
        QApplication::processEvents();
        const QRect shown = View().FindLobbyPage()->Picture()->PictureRect();
        SCOPED_TRACE(size.width());
        // Must come before the ratio, which divides by the height.
        ASSERT_FALSE(shown.isEmpty());
        // The margin allows for whole pixels: 570 by 300 gives 1.900 and passes against 1.903,
        // while 565 by 300 gives 1.883 and fails.
        EXPECT_NEAR(double(shown.width()) / shown.height(), 571.0 / 300.0, 0.01);
    }
}

}  // namespace

namespace {

using WindowScreenshot = ClientWindowFixture;

// The lobby and the teacher's classroom at the minimum size and at 1920 x 1080; written only when
// VOREL_ROOM_SHOTS names a folder, for a person to look at.
TEST_F(WindowScreenshot, LobbyAndClassroomAtTheMinimumAndAtFullHd) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(dir);
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Teacher, false));
    for (const QSize size :
         {QSize(CMainFrame::kMinimumWidth, CMainFrame::kMinimumHeight), QSize(1920, 1080)}) {
        m_frame->resize(size);
        // Tab 0 is the lobby, there from the start, and tab 1 the classroom added above; the file
        // name relies on that order.
        for (int i = 0; i < 2; ++i) {
            Tabs().ActivatePage(i);
            QApplication::processEvents();
            const QString name =
                QStringLiteral("%1/window-%2x%3-%4.png")
                    .arg(dir)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(i == 0 ? QStringLiteral("lobby") : QStringLiteral("classroom"));
            EXPECT_TRUE(m_frame->grab().save(name));
        }
    }
}

}  // namespace
