// A room whose chat moved while its tab was hidden says so on its tab until the tab is selected.
#include "app/CRoomTabCtrl.h"
#include "tests/ui/rooms/RoomFixture.h"

namespace {

using TabMarkTest = RoomFixture;

TEST_F(TabMarkTest, AHiddenRoomCountsItsChatLinesOnItsTabUntilSelected) {
    CClassroomPage& classroom = Enter(0);
    CClassroomPage& seminar = Enter(3);  // in front now
    auto label = [&](const CClassroomPage& page) {
        return Tabs().TabBar()->tabText(page.TabIndex());
    };
    const QString classroomLabel = label(classroom);
    const QString seminarLabel = label(seminar);
    Feed(Gbk("[100]00{bob}(学员)<1>one"));
    EXPECT_EQ(label(classroom), CRoomTabCtrl::kUnreadLabel.arg(classroomLabel).arg(1));
    Feed(Gbk("[100]00{bob}(学员)<1>two"));
    Feed(Gbk("[100]03{bob}(学员)<1>here"));  // the room in front is read as it comes
    EXPECT_EQ(label(classroom), CRoomTabCtrl::kUnreadLabel.arg(classroomLabel).arg(2));
    EXPECT_EQ(label(seminar), seminarLabel);

    // Selecting the tab as the user does clears its mark; the window caption never shows it.
    Tabs().TabBar()->setCurrentIndex(classroom.TabIndex());
    EXPECT_EQ(label(classroom), classroomLabel);
    EXPECT_FALSE(m_frame->windowTitle().contains(QStringLiteral("(")));
    Feed(Gbk("[100]03{bob}(学员)<1>later"));
    EXPECT_EQ(label(seminar), CRoomTabCtrl::kUnreadLabel.arg(seminarLabel).arg(1));
    Tabs().ActivatePage(seminar.TabIndex());
    EXPECT_EQ(label(seminar), seminarLabel);
}

}  // namespace
