// Presence, room lists, notices and public chat fed through HandleServerMessage to real pages.
#include <QHeaderView>

#include "tests/ui/rooms/RoomFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Feeds presence, room list, notice and public chat messages to the document and checks the user
// lists, headers, chat displays and room states that result. The two digits after the message
// number choose the room, and a page must be open for its room's messages to show, so tests enter
// their pages before feeding them. Loops that need a fresh page click its leave button and let
// pending events run before the next round, because Enter hands back a page that still exists.
// Nothing here needs a server connection.
class RoomDispatcher : public RoomFixture {};

TEST_F(RoomDispatcher, MixedOrderArrivalsSortWithOneRowPerNameAndACountInTheHeader) {
    CClassroomPage& page = Enter(0);
    // Twelve messages carry ten names, since bob and tom come twice, through [211] and [209]
    // alike. Rows sort by level from 5 down to 0 and then by name, so al, although ninth to
    // arrive, ends up above zed.
    Feed({"[211]00{mia}(x)<1.1.1.1>1", "[211]00{tom}(x)<1.1.1.2>4", "[211]00{ann}(x)<1.1.1.3>0",
          "[211]00{zed}(x)<1.1.1.4>5", "[211]00{bob}(x)<1.1.1.5>1", "[209]00{amy}(x)<1.1.1.6>4",
          "[209]00{guo}(x)<1.1.1.7>3", "[211]00{kim}(x)<1.1.1.8>2", "[211]00{bob}(x)<1.1.1.5>1",
          "[209]00{al}(x)<1.1.1.9>5", "[211]00{cat}(x)<1.1.1.10>0", "[209]00{tom}(x)<1.1.1.2>4"});
    EXPECT_THAT(Rows(page.UserList()),
                ElementsAre("al|管理员", "zed|管理员", "amy|教师", "tom|教师", "guo|贵宾",
                            "kim|会员", "bob|学员", "mia|学员", "ann|过客", "cat|过客"));
    EXPECT_EQ(HeaderText(page.UserList(), 0), QStringLiteral("帐号 (10)"));

    // Each removal must also lower the count in the header, down to 0 for an empty list.
    for (const char* n : {"mia", "tom", "ann", "zed", "bob", "amy", "guo", "kim", "al", "cat"}) {
        Feed(std::string("[210]00{") + n + "}(x)");
    }
    EXPECT_EQ(RowCount(page.UserList()), 0);
    EXPECT_EQ(HeaderText(page.UserList(), 0), QStringLiteral("帐号 (0)"));
}

TEST_F(RoomDispatcher, RowsCarryTheirLevelAsDataAndTheLevelsColour) {
    CClassroomPage& page = Enter(0);
    // The last user has level 8, outside the known 0 to 5. It is stored as 0, so g sorts after f
    // among the guests and takes their grey.
    Feed({"[211]00{a}(x)<o>5", "[211]00{b}(x)<o>4", "[211]00{c}(x)<o>3", "[211]00{d}(x)<o>2",
          "[211]00{e}(x)<o>1", "[211]00{f}(x)<o>0", "[211]00{g}(x)<o>8"});
    const std::vector<std::pair<int, QColor>> expected = {
        {5, QColor(255, 0, 0)},    {4, QColor(127, 0, 127)}, {3, QColor(0, 127, 0)},
        {2, QColor(0, 0, 255)},    {1, QColor(0, 0, 0)},     {0, QColor(127, 127, 127)},
        {0, QColor(127, 127, 127)}};
    ASSERT_EQ(RowCount(page.UserList()), 7);
    const QAbstractItemModel* rows = page.UserList()->model();
    for (int i = 0; i < 7; ++i) {
        const QModelIndex row = rows->index(i, 0);
        // The level is kept as a number under UserRole, apart from the text shown in the second
        // column.
        EXPECT_EQ(row.data(Qt::UserRole).toInt(), expected[i].first) << i;
        EXPECT_EQ(row.data(Qt::ForegroundRole).value<QBrush>().color(), expected[i].second) << i;
    }
    // An unknown level reads like a guest.
    EXPECT_EQ(rows->index(6, 1).data().toString(), QStringLiteral("过客"));
}

TEST_F(RoomDispatcher, EnterAndLeaveLinesFollowTheSetting) {
    struct Case {
        bool showEnterExit;
        std::vector<std::string> lines;
    };
    // The setting governs only the chat lines; the user list changes the same way in both rounds.
    for (const Case& c :
         {Case{true, {"[a 进来了。#007f00 n]", "[a 离开了。#c00000 n]"}}, Case{false, {}}}) {
        m_app.settings.showEnterExit = c.showEnterExit;
        CClassroomPage& page = Enter(3);
        // b comes through [211], which lists a user without an enter line, while a comes through
        // [209], which writes one. Removing "nobody", who is not in the list, writes no leave
        // line.
        Feed({"[211]03{b}(x)<o>1", "[209]03{a}(x)<10.0.0.1>2", "[210]03{a}(x)",
              "[210]03{nobody}(x)"});
        EXPECT_EQ(ChatLines(page.Chat()), c.lines) << c.showEnterExit;
        EXPECT_THAT(Rows(page.UserList()), ElementsAre("b|学员"));
        // Without this the second round would get the same page back, with the lines of the first
        // still in its chat.
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
}

TEST_F(RoomDispatcher, MessagesForRoomsWithoutAPageOrOutOfRangeChangeNothing) {
    CClassroomPage& classroom = Enter(0);
    // Rooms 3 and 5 have no page and room 11 does not exist. The last three name the open room but
    // each lack a field: the origin, the part in parentheses, and the level.
    Feed({"[209]03{a}(x)<10.0.0.1>2", "[210]03{a}(x)", "[211]11{a}(x)<o>1", "[100]05{a}(x)<1>hi",
          "[209]00{a}(x)2", "[209]00{a}<o>2", "[100]00{a}(x)hi"});
    EXPECT_EQ(RowCount(classroom.UserList()), 0);
    EXPECT_THAT(ChatLines(classroom.Chat()), IsEmpty());
}

TEST_F(RoomDispatcher, LeavingTheServerRemovesTheUserFromEveryOpenRoom) {
    m_app.settings.showEnterExit = false;
    CClassroomPage& classroom = Enter(0);
    CClassroomPage& seminar = Enter(3);
    // [010] names no room, so a must go from both lists. The empty name removes nobody.
    Feed({"[211]00{a}(x)<o>1", "[211]00{b}(x)<o>1", "[211]03{a}(x)<o>1", "[010]{a}", "[010]{}"});
    EXPECT_THAT(Rows(classroom.UserList()), ElementsAre("b|学员"));
    EXPECT_THAT(Rows(seminar.UserList()), IsEmpty());
}

TEST_F(RoomDispatcher, OriginColumnOnlyOnTeacherAndAdministratorClassroomPages) {
    struct Case {
        int level, room, columns;
    };
    // Three columns need both room 0 and level 4 or 5: a student in room 0 gets two, and so do a
    // teacher in room 2 and an administrator in room 7.
    for (const Case& c :
         {Case{4, 0, 3}, Case{5, 0, 3}, Case{1, 0, 2}, Case{4, 2, 2}, Case{5, 7, 2}}) {
        // The level must be set before Enter, which passes the current level on to the page it
        // creates.
        SetLevel(m_doc->State(), c.level);
        CClassroomPage& page = Enter(c.room);
        // A second resize must not insert the column again.
        page.resize(page.width() + 10, page.height());
        page.resize(page.width() - 10, page.height());
        EXPECT_EQ(ColumnCount(page.UserList()), c.columns) << c.level << " " << c.room;
        EXPECT_EQ(page.ListColumns(), c.columns);
        // One zero plus the room makes the two digits, as in "[211]07", so this holds only for
        // rooms below 10.
        Feed(std::string("[211]0") + std::to_string(c.room) + "{a}(x)<10.0.0.1>1");
        const std::string expected = c.columns == 3 ? "a|学员|10.0.0.1" : "a|学员";
        EXPECT_THAT(Rows(page.UserList()), ElementsAre(expected));
        if (c.columns == 3) {
            EXPECT_EQ(HeaderText(page.UserList(), 2), QStringLiteral("来自"));
        }
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
}

TEST_F(RoomDispatcher, PublicChatColoursTheTextByTheSendersLevel) {
    struct Case {
        std::string message;
        std::string line;
    };
    // The number in angle brackets is the sender's level and colours the text alone: 4 purple, 5
    // brown, 1 and 2 black. The name stays blue and bold throughout.
    const std::vector<Case> cases = {
        {"[100]00{t}(x)<4>hello", "[<#0000ff n][t#0000ff b][> #0000ff n][hello#7f00ff n]"},
        {"[100]00{t}(x)<5>hello", "[<#0000ff n][t#0000ff b][> #0000ff n][hello#a52a2a n]"},
        {"[100]00{t}(x)<1>hello", "[<#0000ff n][t#0000ff b][> #0000ff n][hello#000000 n]"},
        // Markup in a line is text; the text runs from the first ">" on.
        {"[100]00{t}(x)<2><b>bold</b> & <img src=x>",
         "[<#0000ff n][t#0000ff b][> #0000ff n][<b>bold</b> & <img src=x>#000000 n]"},
        {"[100]00{" + Gbk("张三") + "}(x)<1>" + Gbk("你好"),
         "[<#0000ff n][张三#0000ff b][> #0000ff n][你好#000000 n]"},
    };
    for (const Case& c : cases) {
        CClassroomPage& page = Enter(0);
        Feed(c.message);
        EXPECT_THAT(ChatLines(page.Chat()), ElementsAre(c.line)) << c.message;
        // Had the display read the tags as markup, they would be missing from its plain text, so
        // "<b>" must appear exactly when the message contains it.
        EXPECT_EQ(page.Chat()->toPlainText().contains(QStringLiteral("<b>")),
                  c.message.find("<b>") != std::string::npos);
        page.LeaveButton()->click();
        QTest::qWait(0);
    }
}

TEST_F(RoomDispatcher, NoticesShowOnTheClassroomOnlyWithAnEmptyLineAfter) {
    CClassroomPage& seminar = Enter(2);
    // With only a seminar page open the notice appears nowhere, and the classroom entered
    // afterwards does not show it either.
    Feed("[002]{early}");
    EXPECT_THAT(ChatLines(seminar.Chat()), IsEmpty());
    CClassroomPage& classroom = Enter(0);
    Feed({"[002]{}", "[002]{" + Gbk("今天休息") + "}"});
    // ChatLines drops one empty block at the end, so the "" seen here is a further empty line
    // written after the notice. The empty notice before it added nothing.
    EXPECT_THAT(ChatLines(classroom.Chat()), ElementsAre("[今天休息#0000ff b]", ""));
    EXPECT_THAT(ChatLines(seminar.Chat()), IsEmpty());
}

TEST_F(RoomDispatcher, RoomOpenStatesFollowTheMaskBits) {
    // Bit k stands for room k: 6 is 2 + 4, bits 1 and 2, so rooms 1 and 2 are open and 3 to 10
    // closed.
    Feed("[011]6");
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(m_doc->State().RoomOpen(k), k <= 2) << k;
    EXPECT_FALSE(m_doc->State().RoomOpen(0));
    // 2049 is 1 + 2048. The new mask replaces the old one, so rooms 1 and 2 close again.
    Feed("[011]2049");  // bits 0 and 11 are not rooms
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(m_doc->State().RoomOpen(k)) << k;
}

}  // namespace
