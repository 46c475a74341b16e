// The room tab control: tab positions after removals, activation by command and by mouse, and
// the caption rule with the study room's file name.
#include <QFile>
#include <QFileInfo>

#include "app/CTabPage.h"
#include "records/CPlaybackPage.h"
#include "rooms/CClassroomPage.h"
#include "tests/app/ClientFixture.h"

namespace {

using RoomTabCtrlTest = ClientFixture;

std::vector<int> TabIndexes(CRoomTabCtrl& tabs) {
    std::vector<int> out;
    for (int i = 0; i < tabs.Count(); ++i) out.push_back(tabs.PageAt(i)->TabIndex());
    return out;
}

std::vector<int> Keys(CRoomTabCtrl& tabs) {
    std::vector<int> out;
    for (int i = 0; i < tabs.Count(); ++i) out.push_back(tabs.KeyAt(i));
    return out;
}

TEST_F(RoomTabCtrlTest, StartsWithTheLobbyAlone) {
    ASSERT_EQ(Tabs().Count(), 1);
    EXPECT_EQ(Tabs().KeyAt(0), PageKeys::kLobby);
    EXPECT_EQ(Tabs().KeyAt(1), PageKeys::kFree);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    EXPECT_EQ(Tabs().TabBar()->tabRect(0).size(), QSize(100, 24));
    EXPECT_EQ(Tabs().TabBar()->shape(), QTabBar::RoundedSouth);
    // The lobby cannot be removed.
    Tabs().RemovePage(0, true);
    EXPECT_EQ(Tabs().Count(), 1);
}

TEST_F(RoomTabCtrlTest, RemovingATabMovesTheLaterPagesDownAndRenumbersThem) {
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    ASSERT_TRUE(Tabs().AddRoomPage(0, 1, false));
    ASSERT_TRUE(Tabs().AddRoomPage(3, 1, false));
    ASSERT_TRUE(Tabs().AddRecordingRoomPage(true));
    CTabPage* room3 = View().FindRoomPage(3);
    CTabPage* recording = Tabs().PageAt(4);
    EXPECT_EQ(TabIndexes(Tabs()), (std::vector<int>{0, 1, 2, 3, 4}));

    Tabs().RemovePage(2, true);
    EXPECT_EQ(Keys(Tabs()), (std::vector<int>{PageKeys::kLobby, PageKeys::kStudyRoom, 3,
                                              PageKeys::kRecordingRoom}));
    EXPECT_EQ(TabIndexes(Tabs()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Tabs().PageAt(2), room3);
    EXPECT_EQ(Tabs().KeyAt(4), PageKeys::kFree);
    EXPECT_EQ(View().FindRoomPage(0), nullptr);
    // The active recording room moved with its tab and stays the one shown.
    EXPECT_EQ(Tabs().Current(), 3);
    EXPECT_EQ(Tabs().TabBar()->currentIndex(), 3);
    EXPECT_TRUE(recording->isVisible());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [录制室]"));
}

TEST_F(RoomTabCtrlTest, LeavingTheActiveRoomActivatesTheTabToItsLeft) {
    ASSERT_TRUE(Tabs().AddRoomPage(0, 1, false));
    ASSERT_TRUE(Tabs().AddRoomPage(3, 1, true));
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [研讨室 三]"));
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
    ASSERT_TRUE(Tabs().AddRoomPage(0, 1, true));
    CTabPage* lobby = Tabs().PageAt(0);
    CTabPage* classroom = Tabs().PageAt(1);
    EXPECT_FALSE(lobby->isVisible());
    QTest::mouseClick(Tabs().TabBar(), Qt::LeftButton, {}, Tabs().TabBar()->tabRect(0).center());
    EXPECT_EQ(Tabs().Current(), 0);
    EXPECT_TRUE(lobby->isVisible());
    EXPECT_FALSE(classroom->isVisible());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [教学大楼]"));
    // Every page shares the active page's rectangle, also after a resize.
    m_frame->resize(800, 600);
    EXPECT_EQ(classroom->geometry(), lobby->geometry());
    EXPECT_EQ(lobby->geometry(), Tabs().PageRect());
}

TEST_F(RoomTabCtrlTest, OpeningACourseRecordAddsTheStudyRoomOnceAndReloadsIt) {
    const QString path = m_folder.filePath(QStringLiteral("第一课.lcr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    ASSERT_TRUE(m_frame->OpenCourseRecord(path));
    ASSERT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(Tabs().Current(), 1);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Vorel - [自习室] - 第一课.lcr"));
    CPlaybackPage* study = View().FindStudyRoomPage();
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->LoadCount(), 1);

    // The lobby's playback command with the same file reloads the same page.
    Tabs().ActivatePage(0);
    m_platform.prompter.QueueFileName(path);
    QTest::mouseClick(Lobby().PlaybackButton(), Qt::LeftButton);
    EXPECT_EQ(Tabs().Count(), 2);
    EXPECT_EQ(study->LoadCount(), 2);
    EXPECT_EQ(Tabs().Current(), 1);

    // A file that cannot be opened is reported and changes nothing.
    const QString missing = m_folder.filePath(QStringLiteral("missing.lcr"));
    EXPECT_FALSE(m_frame->OpenCourseRecord(missing));
    EXPECT_EQ(study->LoadCount(), 2);
    EXPECT_EQ(m_app.playbackPath, QFileInfo(path).absoluteFilePath());
    ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
    EXPECT_TRUE(m_platform.prompter.Messages()[0].text.contains(QStringLiteral("missing.lcr")));
}

}  // namespace
