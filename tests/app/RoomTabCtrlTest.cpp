// The room tab control: tab positions after removals, activation by command and by mouse, and
// the caption rule with the study room's file name.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>

#include "tests/app/ClientFixture.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/CTabPage.h"

namespace {

using RoomTabCtrlTest = ClientFixture;

// Asks each page for the index it stores itself, not the slot it was found in. A result of 0, 1, 2
// and so on therefore shows that the pages and their slots agree.
std::vector<int> TabIndexes(CRoomTabCtrl& tabs) {
    std::vector<int> out;
    for (int i = 0; i < tabs.Count(); ++i) out.push_back(tabs.PageAt(i)->TabIndex());
    return out;
}

// Reads the keys by slot, up to Count() only, so free slots never appear in the list.
std::vector<int> Keys(CRoomTabCtrl& tabs) {
    std::vector<int> out;
    for (int i = 0; i < tabs.Count(); ++i) out.push_back(tabs.KeyAt(i));
    return out;
}

TEST_F(RoomTabCtrlTest, StartsWithTheLobbyAlone) {
    ASSERT_EQ(Tabs().Count(), 1);
    EXPECT_EQ(Tabs().KeyAt(0), PageKeys::kLobby);
    // Slot 1 lies just past the only tab. KeyAt answers kFree there, so a caller may ask about an
    // empty slot.
    EXPECT_EQ(Tabs().KeyAt(1), PageKeys::kFree);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    EXPECT_EQ(Tabs().TabBar()->tabRect(0).size(), QSize(100, 24));
    EXPECT_EQ(Tabs().TabBar()->shape(), QTabBar::RoundedSouth);
    // The lobby cannot be removed.
    Tabs().RemovePage(0, true);
    EXPECT_EQ(Tabs().Count(), 1);
}

TEST_F(RoomTabCtrlTest, RemovingATabMovesTheLaterPagesDownAndRenumbersThem) {
    // The last argument decides whether the new tab becomes the active one. The slots end up as
    // lobby 0, study room 1, room 0 in 2, room 3 in 3 and the recording room in 4, the only one
    // activated.
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Student, false));
    ASSERT_TRUE(Tabs().AddRoomPage(3, UserLevel::Student, false));
    ASSERT_TRUE(Tabs().AddRecordingRoomPage(true));
    // Both pointers are taken before the removal, so the later checks prove that the same page
    // objects moved down and were not created again.
    CTabPage* room3 = View().FindRoomPage(3);
    CTabPage* recording = Tabs().PageAt(4);
    EXPECT_EQ(TabIndexes(Tabs()), (std::vector<int>{0, 1, 2, 3, 4}));

    // Slot 2 holds room 0. Room 3 moves from 3 to 2 and the recording room from 4 to 3, so the
    // current index must drop from 4 to 3 although the active page stays the same.
    Tabs().RemovePage(2, true);
    EXPECT_EQ(Keys(Tabs()), (std::vector<int>{PageKeys::kLobby, PageKeys::kStudyRoom, 3,
                                              PageKeys::kRecordingRoom}));
    EXPECT_EQ(TabIndexes(Tabs()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Tabs().PageAt(2), room3);
    EXPECT_EQ(Tabs().KeyAt(4), PageKeys::kFree);
    EXPECT_EQ(View().FindRoomPage(0), nullptr);
    // The active recording room moved with its tab and stays the one shown.
    EXPECT_EQ(Tabs().Current(), 3);
    // The bar keeps a current index of its own, which has to follow the control's.
    EXPECT_EQ(Tabs().TabBar()->currentIndex(), 3);
    EXPECT_TRUE(recording->isVisible());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [录制室]"));
}

TEST_F(RoomTabCtrlTest, LeavingTheActiveRoomActivatesTheTabToItsLeft) {
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Student, false));
    ASSERT_TRUE(Tabs().AddRoomPage(3, UserLevel::Student, true));
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [研讨室 三]"));
    // Room 3 is active in slot 2, the last one. With it gone the current index falls to 1, room
    // 0's tab, and that page must be shown.
    Tabs().RemovePage(2, true);
    EXPECT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(Tabs().Current(), 1);
    CClassroomPage* classroom = View().FindRoomPage(0);
    ASSERT_NE(classroom, nullptr);
    EXPECT_EQ(classroom->TabIndex(), 1);
    EXPECT_TRUE(classroom->isVisible());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [五子教室]"));
}

TEST_F(RoomTabCtrlTest, ClickingATabShowsItsPageAndTheCaptionFollows) {
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Student, true));
    CTabPage* lobby = Tabs().PageAt(0);
    CTabPage* classroom = Tabs().PageAt(1);
    EXPECT_FALSE(lobby->isVisible());
    // The click goes through the bar's own mouse handling, so this covers the path from the bar to
    // the control that ActivatePage would skip.
    QTest::mouseClick(Tabs().TabBar(), Qt::LeftButton, {}, Tabs().TabBar()->tabRect(0).center());
    EXPECT_EQ(Tabs().Current(), 0);
    EXPECT_TRUE(lobby->isVisible());
    EXPECT_FALSE(classroom->isVisible());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    // Every page shares the active page's rectangle, also after a resize.
    m_frame->resize(800, 600);
    // The classroom is hidden at this point, so a resize has to reach hidden pages as well as the
    // one shown.
    EXPECT_EQ(classroom->geometry(), lobby->geometry());
    EXPECT_EQ(lobby->geometry(), Tabs().PageRect());
}

// Pixels of `area` in the rendered tab row: label pixels in blue, label pixels in grey, and
// whether the whole inner edge is the tab background.
struct TabPixels {
    int blue = 0, grey = 0;
};
// Counts a pixel at most once, with blue tested first. The background (236,233,216) falls in
// neither group: its blue is below its red, and its red is not under 160.
TabPixels Classify(const QImage& image, QRect area) {
    TabPixels t;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > c.red() + 80 && c.blue() > c.green() + 80) ++t.blue;
            // Text of RGB(63,63,63), antialiased against RGB(236,233,216).
            else if (c.red() < 160 && std::abs(c.red() - c.blue()) < 24)
                ++t.grey;
        }
    }
    return t;
}

TEST_F(RoomTabCtrlTest, OnlyTheActiveLabelIsBlueAndHeavierOnTheTabBackground) {
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Student, true));
    ASSERT_TRUE(Tabs().AddRoomPage(3, UserLevel::Student, false));
    CRoomTabBar* bar = Tabs().TabBar();
    EXPECT_EQ(bar->SelectedFont().weight(), 600);
    EXPECT_EQ(bar->NormalFont().weight(), 500);
    EXPECT_FALSE(bar->SelectedFont().italic() || bar->SelectedFont().underline());
    EXPECT_FALSE(bar->NormalFont().italic() || bar->NormalFont().underline());
    // The row is sized for the heavier font.
    EXPECT_EQ(bar->font().weight(), 600);
    EXPECT_EQ(bar->tabText(1), QStringLiteral("五子教室"));
    EXPECT_EQ(bar->tabText(2), QStringLiteral("研讨室 三"));

    // Tab rectangles are used directly as image coordinates, which holds while the device pixel
    // ratio is 1.
    const QImage image = bar->grab().toImage();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRect r = bar->tabRect(i);
        EXPECT_EQ(r.size(), QSize(100, 24));
        // Leaves out 4 pixels on each side, so a tab of 100 by 24 is searched over 92 by 16.
        const TabPixels label = Classify(image, r.adjusted(4, 4, -4, -4));
        if (i == 1) {
            // The lower bound is loose because the number of label pixels depends on the installed
            // font. The other colour must be absent altogether.
            EXPECT_GT(label.blue, 20);
            EXPECT_EQ(label.grey, 0);
        } else {
            EXPECT_EQ(label.blue, 0);
            EXPECT_GT(label.grey, 20);
        }
        EXPECT_EQ(image.pixelColor(r.left() + 3, r.top() + 6), QColor(236, 233, 216));
    }

    // With equal weights the row takes the normal font.
    Tabs().SetTabFonts(500, true, false, 500, false, true);
    // The first three arguments set weight, italic and underline of the selected font, the last
    // three those of the normal font. An underlined but upright row font therefore shows that the
    // normal one was taken.
    EXPECT_TRUE(bar->SelectedFont().italic());
    EXPECT_TRUE(bar->font().underline());
    EXPECT_FALSE(bar->font().italic());
}

// Whether the hot-tracking mark shows in the middle column of `tab`.
bool HotMarked(CRoomTabBar* bar, int tab) {
    // Renders the bar anew on every call, so the result reflects the hover state at that moment.
    const QImage image = bar->grab().toImage();
    const QRect r = bar->tabRect(tab);
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (image.pixelColor(r.center().x(), y) == CRoomTabBar::kHotColor) return true;
    return false;
}

TEST_F(RoomTabCtrlTest, TheTabUnderTheMouseIsMarkedUntilItLeaves) {
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Student, false));
    CRoomTabBar* bar = Tabs().TabBar();
    const QPoint over = bar->tabRect(1).center();
    QMouseEvent move(QEvent::MouseMove, over, bar->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the state can be checked on the next line.
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(bar->HotIndex(), 1);
    EXPECT_TRUE(HotMarked(bar, 1));
    EXPECT_FALSE(HotMarked(bar, 0));
    // Hovering changes nothing but the mark.
    EXPECT_EQ(Tabs().Current(), 0);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    // An index of -1 means that no tab is hot.
    EXPECT_EQ(bar->HotIndex(), -1);
    EXPECT_FALSE(HotMarked(bar, 1));
}

TEST_F(RoomTabCtrlTest, TheCaptionShowsANewTitleAtTheNextActivation) {
    ASSERT_TRUE(Tabs().AddRoomPage(0, UserLevel::Student, false));
    m_app.titleText = QStringLiteral("Vorel - 王 在线");
    // Setting titleText does not touch the window; the caption is put together when a tab is
    // activated.
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    Tabs().ActivatePage(1);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - 王 在线 - [五子教室]"));
    // Out of range or a free slot: nothing changes.
    Tabs().ActivatePage(2);
    // With two tabs, 2 is the first free slot and -1 lies below the range.
    Tabs().ActivatePage(-1);
    EXPECT_EQ(Tabs().Current(), 1);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - 王 在线 - [五子教室]"));
}

TEST_F(RoomTabCtrlTest, TheStudyRoomCaptionEndsInTheFileNameOfThePlaybackPath) {
    // The paths cover native separators, forward slashes and a bare name without a folder.
    const struct {
        QString path, shown;
    } cases[] = {
        {QDir::toNativeSeparators(QStringLiteral("/data/课程/第二课.lcr")), "第二课.lcr"},
        {QStringLiteral("/data/x/a.lcr"), "a.lcr"},
        {QStringLiteral("bare.lcr"), "bare.lcr"},
    };
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    for (const auto& c : cases) {
        m_app.playbackPath = c.path;
        // Going to the lobby first makes the next call a real change of tab, so the caption is
        // composed after the new path was set.
        Tabs().ActivatePage(0);
        Tabs().ActivatePage(1);
        EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [自习室] - ") + c.shown);
    }
}

TEST_F(RoomTabCtrlTest, TabsStopAtTwentyWithoutAMessage) {
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    ASSERT_TRUE(Tabs().AddRecordingRoomPage(false));
    // Rooms 0 to 10 make eleven tabs, fourteen with the lobby, study room and recording room. The
    // loop below adds six more, which works because AddStudyRoomPage does not look for an existing
    // study room.
    for (int room = 0; room <= 10; ++room)
        ASSERT_TRUE(Tabs().AddRoomPage(room, UserLevel::Student, false));
    // Beyond what the client's pages reach: fill to twenty with further study rooms.
    while (Tabs().Count() < CRoomTabCtrl::kMaxTabs) ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    EXPECT_FALSE(Tabs().AddRoomPage(1, UserLevel::Student, true));
    EXPECT_FALSE(Tabs().AddStudyRoomPage(true));
    EXPECT_FALSE(Tabs().AddRecordingRoomPage(true));
    EXPECT_EQ(Tabs().Count(), 20);
    EXPECT_EQ(Tabs().TabBar()->count(), 20);
    // A refusal is told by the return value alone.
    EXPECT_TRUE(m_platform.prompter.Messages().empty());
    // Unlike RemovePage, this takes the lobby away too.
    Tabs().RemoveAllPages();
    EXPECT_EQ(Tabs().Count(), 0);
    EXPECT_EQ(Tabs().TabBar()->count(), 0);
    EXPECT_EQ(Tabs().KeyAt(0), PageKeys::kFree);
}

TEST_F(RoomTabCtrlTest, OpeningACourseRecordAddsTheStudyRoomOnceAndReloadsIt) {
    const QString path = m_folder.filePath(QStringLiteral("第一课.lcr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A real record, so the study room has no box of its own to show.
    file.write("<20:15:03>[300]000000\r\n<20:15:10>[202]000HH{A}(x)\r\n");
    // Closing flushes the buffered text to disk before the client reads the file.
    file.close();

    ASSERT_TRUE(m_frame->OpenCourseRecord(path));
    ASSERT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(Tabs().Current(), 1);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [自习室] - 第一课.lcr"));
    // The pointer is kept to the end: a load count rising on this same object, with the tab count
    // still 2, tells a reload from a second page.
    CPlaybackPage* study = View().FindStudyRoomPage();
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->LoadCount(), 1);

    // The lobby's playback command with the same file reloads the same page.
    Tabs().ActivatePage(0);
    // The name must be queued before the click, because the playback command asks for its file
    // while the click is being handled.
    m_platform.prompter.QueueFileName(path);
    QTest::mouseClick(Lobby().PlaybackButton(), Qt::LeftButton);
    EXPECT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(study->LoadCount(), 2);
    EXPECT_EQ(Tabs().Current(), 1);

    // A file that cannot be opened is reported and changes nothing.
    const QString missing = m_folder.filePath(QStringLiteral("missing.lcr"));
    EXPECT_FALSE(m_frame->OpenCourseRecord(missing));
    // The failure comes before any load, and the path of the record opened earlier is kept.
    EXPECT_EQ(study->LoadCount(), 2);
    EXPECT_EQ(m_app.playbackPath, QFileInfo(path).absoluteFilePath());
    // Exactly one message also shows that the two successful openings reported nothing. The
    // assertion guards the access to the first element below.
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    EXPECT_TRUE(m_platform.prompter.Messages()[0].text.contains(QStringLiteral("missing.lcr")));
}

}  // namespace
