// Teacher and administrator user-list commands: who may send what to whom, what the popup
// enables, and a room's side of the server's removal [307] and serious warning [308].
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <functional>

#include "app/CLobbyPage.h"
#include "app/CRoomTabCtrl.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/rooms/ClassroomMenus.h"
#include "ui/rooms/RoomMembersModel.h"
#include "ui/rooms/UserActions.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Puts a room page with one user of each level before the user-list commands and compares the
// frames they send with a table, then does the same through the real popup item. The remaining
// tests feed [307] and [308] frames to a page and check chat lines, sounds and boxes, and for the
// own name also the pages and the login. Where order matters, the fake prompter's onPrompt
// callback looks at the state, or feeds another frame, while the box is up.
const QString kOwnWarning =
    QStringLiteral("      ！！！警告 ！！！\n\n请自觉遵守本服务器一切规定。谢谢！");

class UserActionsTest : public RoomFixture {
protected:
    // A room page entered at `level`, listing the own name and one user of each level.
    CClassroomPage& Room(int room, int level) {
        // The level is set before Enter, so the page and its popup are made for that level. The
        // member list is filled by hand afterwards, as no server sends it here.
        SetLevel(m_doc->State(), level);
        CClassroomPage& page = Enter(room);
        m_doc->State().Room(page.RoomId())->AddMember(m_doc->State().UserName(), level, "");
        m_doc->State().Room(page.RoomId())->AddMember("guest", 0, "");
        m_doc->State().Room(page.RoomId())->AddMember("stu", 1, "");
        m_doc->State().Room(page.RoomId())->AddMember("vip", 3, "");
        m_doc->State().Room(page.RoomId())->AddMember("tea", 4, "");
        m_doc->State().Room(page.RoomId())->AddMember("adm", 5, "");
        m_doc->State().Room(page.RoomId())->AddMember(Gbk("张三"), 2, "");
        // Forgets whatever entering and filling the room played, so a test compares only the
        // sounds of its own frames.
        m_platform.sound.played.clear();
        return page;
    }
    // Selects the row named `name` (GBK); an empty name clears the selection.
    static void Select(CClassroomPage& page, const std::string& name) {
        QTreeView* list = page.UserList();
        // Cleared first, so a name that isn't listed leaves nothing selected rather than the
        // previous row.
        list->clearSelection();
        const QAbstractItemModel* rows = list->model();
        for (int i = 0; i < rows->rowCount(); ++i) {
            const QModelIndex row = rows->index(i, 0);
            // Compares the bytes under kNameRole, not the displayed text, which is why callers
            // pass Chinese names through Gbk().
            if (!name.empty() &&
                row.data(RoomMembersModel::kNameRole).toByteArray() == name.c_str())
                list->selectionModel()->select(
                    row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // The popup's items as "text" or "-text" when disabled, after it has been told it opens.
    static std::vector<std::string> PopupItems(CClassroomPage& page) {
        QMenu* popup = page.Menus().UserListPopup();
        // Nothing appears on screen; the signal stands in for the opening. The enabled flags have
        // to be read after it, or they may belong to an earlier selection.
        emit popup->aboutToShow();
        std::vector<std::string> items;
        for (const QAction* a : popup->actions()) {
            // Separators are kept as "|", so the expected lists pin the grouping of the items as
            // well as their order.
            if (a->isSeparator()) {
                items.push_back("|");
                continue;
            }
            items.push_back((a->isEnabled() ? "" : "-") + a->text().toStdString());
        }
        return items;
    }
    // Builds full paths in the order given; comparing them with the played list checks order and
    // number as well as names.
    QStringList Sounds(std::initializer_list<const char*> names) const {
        QStringList paths;
        for (const char* n : names) paths.append(SoundFile(n));
        return paths;
    }
};

// One row of the command table: who is in which room, whom they selected, what they ran and the
// exact frames that must go out. An empty `sent` means that the command must send nothing.
struct CommandCase {
    int level;
    int room;
    const char* target;  // UTF-8; empty: nothing selected
    int command;
    std::vector<std::string> sent;  // UTF-8
};

TEST_F(UserActionsTest, EachCommandSendsOnlyForTheLevelsPagesAndTargetsThatMayUseIt) {
    Connect();
    using namespace MenuCommand;
    // A frame is the command's number, the room in two digits and the target in braces: room 10
    // with "tea" removed gives [307]10{tea}, room 3 with "stu" warned gives [308]03{stu}. The
    // request for the IP lists is a bare [500] without room or name.
    const std::vector<CommandCase> cases = {
        // A teacher in the classroom drives the board for anyone but themselves ...
        {4, 0, "stu", kAllowBoard, {"[301]00{stu}"}},
        {4, 0, "stu", kForbidBoard, {"[302]00{stu}"}},
        {4, 0, "tea", kAllowBoard, {"[301]00{tea}"}},
        {4, 0, "adm", kForbidBoard, {"[302]00{adm}"}},
        {4, 0, "张三", kAllowBoard, {"[301]00{张三}"}},
        {4, 0, "me", kAllowBoard, {}},
        {4, 0, "", kForbidBoard, {}},
        // ... and warns or removes only the levels below their own.
        {4, 0, "guest", kSeriousWarning, {"[308]00{guest}"}},
        {4, 0, "vip", kRemoveUser, {"[307]00{vip}"}},
        {4, 0, "张三", kRemoveUser, {"[307]00{张三}"}},
        {4, 0, "tea", kSeriousWarning, {}},
        {4, 0, "tea", kRemoveUser, {}},
        {4, 0, "adm", kRemoveUser, {}},
        {4, 0, "me", kSeriousWarning, {}},
        {4, 0, "", kRemoveUser, {}},
        // The board belongs to the classroom; the warning goes to the page's own room.
        {4, 3, "stu", kAllowBoard, {}},
        {4, 3, "stu", kSeriousWarning, {"[308]03{stu}"}},
        // An administrator reaches teachers too, in any room, but never the board.
        {5, 2, "tea", kSeriousWarning, {"[308]02{tea}"}},
        {5, 10, "tea", kRemoveUser, {"[307]10{tea}"}},
        {5, 0, "stu", kRemoveUser, {"[307]00{stu}"}},
        {5, 0, "stu", kAllowBoard, {}},
        {5, 0, "adm", kSeriousWarning, {}},
        {5, 0, "adm", kRemoveUser, {}},
        {5, 0, "me", kRemoveUser, {}},
        // Nobody else may use these commands.
        {1, 0, "guest", kSeriousWarning, {}},
        {1, 0, "guest", kAllowBoard, {}},
        {3, 0, "stu", kRemoveUser, {}},
        {3, 0, "stu", kForbidBoard, {}},
        {0, 0, "stu", kSeriousWarning, {}},
        // Private chat sends nothing from here; the IP lists are asked for whatever is selected.
        {4, 0, "stu", kPrivateChat, {}},
        {5, 0, "stu", kStudentIpManagement, {"[500]"}},
        {4, 0, "", kStudentIpManagement, {"[500]"}},
        {3, 0, "", kStudentIpManagement, {}},
    };
    for (const CommandCase& c : cases) {
        // Every case gets a page of its own, because level and room differ from row to row.
        CClassroomPage& page = Room(c.room, c.level);
        // The table is in UTF-8 while names and frames are GBK, so both the target and the
        // expected frames are converted before use.
        Select(page, c.target[0] ? Gbk(c.target) : std::string());
        std::vector<std::string> want;
        for (const std::string& s : c.sent) want.push_back(Gbk(s.c_str()));
        const std::string what = std::to_string(c.level) + " room " + std::to_string(c.room) + " " +
                                 c.target + " " + std::to_string(c.command);
        // Only the command itself runs inside SendsOf, so frames from entering the room don't
        // belong to the comparison.
        EXPECT_THAT(SendsOf([&] { UserActions::RunCommand(*m_doc, page, c.command); }),
                    ElementsAreArray(want))
            << what;
        Tabs().RemovePage(page.TabIndex(), true);
        // No event loop runs between cases, so a deletion posted by RemovePage would stay pending;
        // running it here lets the next case start without the old page. `page` must not be used
        // after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(UserActionsTest, TheRemoveItemOfTheRealPopupActsOnlyOnWhoIsListedNow) {
    Connect();
    CClassroomPage& page = Room(0, 5);
    Select(page, "stu");
    // Called for its signal alone, the result is dropped: a disabled QAction ignores trigger(), so
    // the item has to be enabled for "stu" first.
    PopupItems(page);
    QAction* remove = nullptr;
    // Found by the command number it carries, so the test doesn't depend on the item's text.
    for (QAction* a : page.Menus().UserListPopup()->actions())
        if (a->data().toInt() == MenuCommand::kRemoveUser) remove = a;
    ASSERT_NE(remove, nullptr);
    EXPECT_THAT(SendsOf([&] { remove->trigger(); }), ElementsAre("[307]00{stu}"));
    // Once the login is gone nobody is known to be in the room: the item has nobody to act on.
    SetLoggedIn(m_doc->State(), false);
    EXPECT_EQ(RowCount(page.UserList()), 0);
    // The popup is not opened again before this trigger, so what counts is the list at the moment
    // of the click and not the one at the opening.
    EXPECT_THAT(SendsOf([&] { remove->trigger(); }), IsEmpty());
}

TEST_F(UserActionsTest, ThePopupEnablesItsItemsFromLevelSelectionAndTarget) {
    CClassroomPage& teacher = Room(0, 4);
    // ElementsAre compares the whole popup, so items added twice by this call would fail the
    // checks below.
    teacher.SetupPopupMenus(UserLevel::Teacher);  // a second entry adds nothing
    // On the own name only the IP lists stay enabled, since they need no target.
    Select(teacher, "me");
    EXPECT_THAT(PopupItems(teacher), ElementsAre("-私聊...", "|", "-允许使用棋盘", "-禁止使用棋盘",
                                                 "|", "-严重警告", "-踢出教室", "学生IP管理"));
    // A teacher may give or take the board for another teacher, but warn or remove only lower
    // levels, so the two halves of the popup differ here.
    Select(teacher, "tea");
    EXPECT_THAT(PopupItems(teacher), ElementsAre("私聊...", "|", "允许使用棋盘", "禁止使用棋盘",
                                                 "|", "-严重警告", "-踢出教室", "学生IP管理"));
    Select(teacher, "stu");
    EXPECT_THAT(PopupItems(teacher), ElementsAre("私聊...", "|", "允许使用棋盘", "禁止使用棋盘",
                                                 "|", "严重警告", "踢出教室", "学生IP管理"));
    SetLoggedIn(m_doc->State(), false);
    EXPECT_EQ(PopupItems(teacher).back(), "-学生IP管理");
    SetLoggedIn(m_doc->State(), true);

    // In room 4 a teacher's popup holds private chat alone, disabled because nothing is selected.
    EXPECT_THAT(PopupItems(Room(4, 4)), ElementsAre("-私聊..."));

    CClassroomPage& admin = Room(6, 5);
    Select(admin, "");
    EXPECT_THAT(PopupItems(admin),
                ElementsAre("-私聊...", "|", "-严重警告", "-踢出教室", "学生IP管理"));
    // For an administrator a teacher is a lower level, so the two items that were disabled for a
    // teacher facing "tea" are enabled here.
    Select(admin, "tea");
    EXPECT_THAT(PopupItems(admin),
                ElementsAre("私聊...", "|", "严重警告", "踢出教室", "学生IP管理"));
}

TEST_F(UserActionsTest, AnotherUsersRemovalOrWarningIsAnnouncedWithItsSoundAndNoBox) {
    CClassroomPage& page = Room(2, 1);
    Feed({"[307]02{stu}", "[308]02{" + Gbk("张三") + "}"});
    EXPECT_THAT(ChatLines(page.Chat()),
                ElementsAre("[stu 被踢出服务器。#7f0000 n]", "[张三 被严重警告。#7f0000 n]"));
    EXPECT_EQ(m_platform.sound.played, Sounds({"Boot.wav", "Warn.wav"}));
    EXPECT_EQ(m_platform.prompter.Count(), 0);
    // Someone else's removal must leave the own page and login alone.
    EXPECT_EQ(View().FindRoomPage(2), &page);
    EXPECT_TRUE(m_doc->State().LoggedIn());
}

TEST_F(UserActionsTest, AnnouncementsFollowThePagesSoundBoxAndTheSystemSoundSetting) {
    CClassroomPage& page = Room(0, 1);
    page.Controls().sound->click();
    ASSERT_FALSE(page.Board().SoundOn());
    Feed({"[307]00{stu}", "[308]00{stu}"});
    // Switches the page's box back on before the setting goes off, so each of the two is shown to
    // silence the sounds by itself.
    page.Controls().sound->click();
    m_app.settings.infoSound = false;
    Feed({"[307]00{stu}", "[308]00{stu}"});
    EXPECT_THAT(m_platform.sound.played, IsEmpty());
    // Two feeds of two frames each: the lines appear although the sounds don't.
    EXPECT_EQ(ChatLines(page.Chat()).size(), 4u);
}

TEST_F(UserActionsTest, MessagesForOtherRoomsOrWithoutANameDoNothing) {
    CClassroomPage& page = Room(0, 1);
    // Rooms 1 and 11 are not the open room 0; the last three have empty braces or none at all.
    Feed({"[307]01{stu}", "[308]11{stu}", "[307]00{}", "[308]00{}", "[307]00"});
    EXPECT_THAT(ChatLines(page.Chat()), IsEmpty());
    EXPECT_THAT(m_platform.sound.played, IsEmpty());
    EXPECT_EQ(m_platform.prompter.Count(), 0);
}

TEST_F(UserActionsTest, TheOwnWarningShowsTheBoxBeforeTheLineAndTheSound) {
    CClassroomPage& page = Room(3, 2);
    // A value the chat won't have by chance, so the 0 expected below also proves that the callback
    // ran.
    std::size_t linesDuringBox = 99;
    m_platform.prompter.onPrompt = [&](const FakePrompter::Record&) {
        linesDuringBox = ChatLines(page.Chat()).size();
        EXPECT_THAT(m_platform.sound.played, IsEmpty());
    };
    Feed("[308]03{me}");
    const auto boxes = m_platform.prompter.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kOwnWarning);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Vorel客户端"));
    EXPECT_EQ(boxes[0].icon, PromptIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(linesDuringBox, 0u);
    EXPECT_THAT(ChatLines(page.Chat()), ElementsAre("[me 被严重警告。#7f0000 n]"));
    EXPECT_EQ(m_platform.sound.played, Sounds({"Warn.wav"}));
}

TEST_F(UserActionsTest, TheOwnRemovalLeavesForTheLobbySaysWhyAndStillPlaysTheKickSound) {
    Connect();
    // Two rooms are open, and the frame names only room 5; both pages have to go.
    Room(0, 1);
    Room(5, 1);
    ASSERT_TRUE(m_doc->Link().IsSendOpen());
    // Starts true, so it ends false only if the box came up after both pages were gone.
    bool roomsOpenDuringBox = true;
    m_platform.prompter.onPrompt = [&](const FakePrompter::Record&) {
        roomsOpenDuringBox = View().FindRoomPage(0) || View().FindRoomPage(5);
    };
    Feed("[307]05{me}");
    // Carries out posted deletions, so the checks below see the state after the pages are really
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(View().FindRoomPage(0), nullptr);
    EXPECT_EQ(View().FindRoomPage(5), nullptr);
    EXPECT_EQ(Tabs().Current(), 0);
    EXPECT_FALSE(m_doc->State().LoggedIn());
    EXPECT_FALSE(m_doc->Link().IsSendOpen());
    EXPECT_EQ(m_platform.sound.played, Sounds({"Boot.wav"}));
    const auto boxes = m_platform.prompter.Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, UserActions::kOwnRemovalText);
    EXPECT_FALSE(roomsOpenDuringBox);
    EXPECT_EQ(m_doc->Keeper().GetPhase(), Reconnector::Phase::Offline);
}

TEST_F(UserActionsTest, ARemovalWhileTheOwnWarningIsOpenEndsTheWarningQuietly) {
    Connect();
    Room(0, 1);
    // The box's loop reads the next frame, which closes the page, and runs its deletion.
    m_platform.prompter.onPrompt = [&](const FakePrompter::Record&) {
        Feed("[307]00{me}");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    Feed("[308]00{me}");
    EXPECT_EQ(View().FindRoomPage(0), nullptr);
    // After a warning's box normally come its chat line and Warn.wav. The page is deleted while
    // the box is open, so that remainder must not run, and the removal's sound is the only one.
    EXPECT_EQ(m_platform.sound.played, Sounds({"Boot.wav"}));
}

}  // namespace
