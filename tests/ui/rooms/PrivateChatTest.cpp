// Private chat on real windows: opening from a room's user list, what reaches the scripted
// server, the lines and colours of [101], [104], [106] and the presence messages, the automatic
// refusal while do-not-disturb is on, and the table of 100 window slots.
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "tests/ui/rooms/RoomFixture.h"
#include "ui/rooms/CPrivateChatDlg.h"
#include "ui/rooms/ClassroomMenus.h"
#include "ui/rooms/PrivateChatWindows.h"
#include "ui/rooms/UserActions.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs private chat through the real document and its windows: tests feed server messages or drive
// the widgets, then read back the conversation lines, the slot table and what reached the scripted
// server. A window is tied to its partner's name and to a slot in the partner table, so many tests
// check both views of the same window. Names are held as GBK bytes, which is why the helpers
// encode the UTF-8 literals. Tests that look at outgoing text connect first, because SendsOf waits
// for its own probe to arrive at the server.
class PrivateChatTest : public RoomFixture {
protected:
    PrivateChatWindows& Chats() { return View().PrivateWindows(); }
    CPrivateChatDlg* Window(const char* utf8Partner) { return Chats().Find(Gbk(utf8Partner)); }
    // Gives a marker line when the partner has no window, so a missing window fails differently
    // from an empty conversation and no null pointer is read.
    std::vector<std::string> Lines(const char* utf8Partner) {
        CPrivateChatDlg* dlg = Window(utf8Partner);
        return dlg ? ChatLines(dlg->Conversation()) : std::vector<std::string>{"<no window>"};
    }
    // Counts only windows the slot table tracks. A window dropped from its slot but still alive
    // would not show here, so the tests also hold QPointers.
    int OpenCount() {
        int n = 0;
        for (int slot = 0; slot < PrivatePartners::kSlots; ++slot)
            n += Chats().WindowAt(slot) != nullptr;
        return n;
    }
    // Runs pending deferred deletions at once for all objects. The test body does not return to an
    // event loop by itself, so a closed window could otherwise still exist when its pointer is
    // checked.
    static void FlushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PrivateChatTest, DoubleClickOpensOneWindowPerPartnerWithoutTakingTheFocus) {
    CClassroomPage& page = Enter(0);
    Feed({"[211]00{bob}(x)<1.2.3.4>1", "[211]00{me}(x)<1.2.3.5>1"});
    // The main window must be active beforehand, or the later check that it is still active would
    // prove nothing about the focus.
    m_frame->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == m_frame.get());
    QTreeView* list = page.UserList();
    auto doubleClick = [&](const char* name) {
        // An ASSERT inside this lambda leaves only the lambda; the test body goes on to its own
        // checks.
        const QModelIndex found = RowNamed(list, QString::fromUtf8(name));
        ASSERT_TRUE(found.isValid());
        const QPoint at = list->visualRect(found).center();
        ASSERT_TRUE(list->isVisible() && list->viewport()->rect().contains(at));
        // The first press of a double click selects the row, as a user's does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };

    doubleClick("me");  // never a chat with oneself
    EXPECT_EQ(OpenCount(), 0);

    doubleClick("bob");
    CPrivateChatDlg* dlg = Window("bob");
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("私聊窗口 - bob"));
    QTRY_VERIFY(QApplication::activeWindow() == m_frame.get());

    // Hiding is not closing: the window keeps its slot, so the second double click has to show the
    // same object again.
    dlg->hide();
    doubleClick("bob");
    EXPECT_EQ(Window("bob"), dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(OpenCount(), 1);
    // One slot was used in total; opening bob again did not take a second one.
    EXPECT_EQ(m_doc->State().Partners().NextSlot(), 1);
    EXPECT_THAT(ChatLines(dlg->Conversation()), IsEmpty());
}

TEST_F(PrivateChatTest, TheUserListMenuOpensAChatWithTheSelectedUser) {
    CClassroomPage& page = Enter(0);
    Feed({"[211]00{bob}(x)<1.2.3.4>1", "[211]00{me}(x)<1.2.3.5>1"});
    QTreeView* list = page.UserList();
    // The command acts on the current row, so selecting one's own name must open nothing, just as
    // the double click does.
    list->setCurrentIndex(RowNamed(list, "me"));
    UserActions::RunCommand(*m_doc, page, MenuCommand::kPrivateChat);
    EXPECT_EQ(OpenCount(), 0);
    list->setCurrentIndex(RowNamed(list, "bob"));
    UserActions::RunCommand(*m_doc, page, MenuCommand::kPrivateChat);
    ASSERT_NE(Window("bob"), nullptr);
    EXPECT_TRUE(Window("bob")->isVisible());
}

TEST_F(PrivateChatTest, SendingPutsTheTrimmedTextToThePartnerAndShowsNothingUntilTheEcho) {
    Connect();
    CPrivateChatDlg* dlg = Chats().OpenWindow(Gbk("张三"));
    // Only the outer spaces go. The inner spaces and the ">" must reach the server unchanged.
    dlg->Input()->setPlainText(QString::fromUtf8("  你好 > a  "));
    EXPECT_THAT(SendsOf([&] { QTest::keyClick(dlg->Input(), Qt::Key_Return); }),
                ElementsAre(Gbk("[101]{张三}<me>你好 > a")));
    EXPECT_TRUE(dlg->Input()->toPlainText().isEmpty());
    // The sender's own line comes from the server's echo, as in the OwnEcho case below; showing it
    // here as well would double it.
    EXPECT_THAT(ChatLines(dlg->Conversation()), IsEmpty());

    // Text of nothing but white space trims to empty: nothing is sent, yet the input is still
    // cleared.
    dlg->Input()->setPlainText(" \n\t ");
    EXPECT_THAT(SendsOf([&] { dlg->SendButton()->click(); }), IsEmpty());
    EXPECT_TRUE(dlg->Input()->toPlainText().isEmpty());
    // A widget can only have the focus while its window is active, so the focus is checked only in
    // that case.
    EXPECT_TRUE(dlg->Input()->hasFocus() || !dlg->isActiveWindow());

    dlg->Input()->setPlainText("x");
    EXPECT_THAT(SendsOf([&] { dlg->SendButton()->click(); }), ElementsAre(Gbk("[101]{张三}<me>x")));
}

// One message and the conversation it must produce. Message and partner are UTF-8 here and encoded
// by the test; the lines are in the format of ChatLines.
struct LineCase {
    const char* name;
    const char* message;
    const char* partner;
    std::vector<std::string> lines;
};

class PrivateLineTest : public PrivateChatTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PrivateLineTest, ShowsTheMessageInThePartnersWindow) {
    Feed(Gbk(GetParam().message));
    EXPECT_EQ(Lines(GetParam().partner), GetParam().lines);
    ASSERT_NE(Window(GetParam().partner), nullptr);
    EXPECT_EQ(Window(GetParam().partner)->windowTitle(),
              QString::fromUtf8("私聊窗口 - ") + QString::fromUtf8(GetParam().partner));
    EXPECT_EQ(OpenCount(), 1);
}

// The braces hold the receiver and the angle brackets the sender; the partner is whichever is not
// "me". In OwnEcho, {bob}<me>a>b belongs to bob's window, and the text starts after the first ">"
// that closes the sender, leaving "a>b". Lines from the partner have a red name, our own a blue
// one. An undelivered message gives two lines, the heading and then the lost text. The case names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Messages, PrivateLineTest,
    ::testing::Values(
        LineCase{"FromPartner",
                 "[101]{me}<bob>hi",
                 "bob",
                 {"[<#ff0000 n][bob#ff0000 b][> #ff0000 n][hi#000000 n]"}},
        LineCase{"OwnEcho",
                 "[101]{bob}<me>a>b",
                 "bob",
                 {"[<#0000ff n][me#0000ff b][> #0000ff n][a>b#000000 n]"}},
        LineCase{"MarkupStaysText",
                 "[101]{me}<bob><b>x</b>",
                 "bob",
                 {"[<#ff0000 n][bob#ff0000 b][> #ff0000 n][<b>x</b>#000000 n]"}},
        LineCase{"Refused", "[104]{me}<bob>", "bob", {"[bob处于“请勿打扰”状态。#7f0000 n]"}},
        LineCase{"Undelivered",
                 "[106]{bob}<me>lost",
                 "bob",
                 {"[！！！ 以下内容无法发送给 bob#7f0000 n]", "[lost#00007f n]"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrivateChatTest, MessagesNotForUsAreIgnored) {
    // In order: a line between two others, an empty receiver, an empty sender, a refusal meant for
    // carl, a failed delivery of carl's, and a line with no sender field.
    Feed({"[101]{bob}<carl>hi", "[101]{}<me>hi", "[101]{me}<>hi", "[104]{carl}<bob>",
          "[106]{bob}<carl>x", "[101]{me}hi"});
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(PrivateChatTest, LinesGoToTheSameWindowWhicheverSideOpenedIt) {
    CPrivateChatDlg* dlg = Chats().OpenWindow("bob");
    Feed({"[101]{bob}<me>1", "[101]{me}<bob>2"});
    EXPECT_EQ(Window("bob"), dlg);
    EXPECT_EQ(ChatLines(dlg->Conversation()).size(), 2u);
    dlg->ClearButton()->click();
    EXPECT_THAT(ChatLines(dlg->Conversation()), IsEmpty());
}

TEST_F(PrivateChatTest, PresenceLinesAppearOnlyInAnOpenWindow) {
    Chats().OpenWindow("bob");
    // carl and dan have no window, and their presence messages must not open one; bob's three
    // messages each add a line.
    Feed({"[005]{bob}(x)<y>1", "[009]{bob}(x)", "[010]{bob}", "[010]{carl}", "[005]{dan}(x)<y>1"});
    EXPECT_THAT(Lines("bob"), ElementsAre("[bob 进来了。#007f00 n]", "[bob 断线。#c00000 n]",
                                          "[bob 离开了。#c00000 n]"));
    EXPECT_EQ(OpenCount(), 1);
}

TEST_F(PrivateChatTest, DoNotDisturbRefusesUntilTheUserOpensAChat) {
    Connect();
    m_app.doNotDisturb = true;
    // The refusal swaps the names: {me}<bob> is answered with {bob}<me>. The message itself opens
    // no window.
    EXPECT_THAT(SendsOf([&] { Feed("[101]{me}<bob>hi"); }), ElementsAre("[104]{bob}<me>"));
    EXPECT_EQ(OpenCount(), 0);
    EXPECT_TRUE(m_app.doNotDisturb);  // an incoming message never switches it off

    // Opening a chat oneself ends do-not-disturb and says so in the new window.
    CPrivateChatDlg* dlg = Chats().OpenWindow("carl");
    EXPECT_FALSE(m_app.doNotDisturb);
    EXPECT_THAT(ChatLines(dlg->Conversation()),
                ElementsAre("[您的“请勿打扰”状态被自动取消。#7f0000 n]"));

    EXPECT_THAT(SendsOf([&] { Feed("[101]{me}<bob>again"); }), IsEmpty());
    // Only "again" is there; the refused "hi" was not kept for later.
    EXPECT_EQ(Lines("bob").size(), 1u);
}

TEST_F(PrivateChatTest, ClosingFreesTheSlotAndSlotsWrapAfterAHundred) {
    // The QPointer turns null when the window is destroyed, which tells deletion from mere hiding.
    QPointer<CPrivateChatDlg> first = Chats().OpenWindow("u0");
    first->Input()->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);  // Escape leaves the window open
    EXPECT_TRUE(first->isVisible());

    first->close();
    FlushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(Chats().WindowAt(0), nullptr);
    EXPECT_EQ(m_doc->State().Partners().PartnerAt(0), "");
    // The next slot does not go back to the freed slot 0; the table first runs through to 99.
    EXPECT_EQ(m_doc->State().Partners().NextSlot(), 1);

    QPointer<CPrivateChatDlg> second;
    // Slot 0 is free and the next slot is 1, so a hundred opens fill the table exactly without
    // pushing any window out.
    for (int i = 1; i <= 100; ++i) {
        CPrivateChatDlg* d = Chats().OpenWindow("u" + std::to_string(i));
        if (i == 1) second = d;
    }
    // u1..u99 in slots 1..99, then u100 wraps to slot 0.
    EXPECT_EQ(m_doc->State().Partners().PartnerAt(0), "u100");
    EXPECT_EQ(m_doc->State().Partners().PartnerAt(99), "u99");
    EXPECT_EQ(OpenCount(), 100);
    EXPECT_EQ(m_doc->State().Partners().NextSlot(), 1);

    // The 101st window takes slot 1: u1's window there is closed, not left untracked.
    Chats().OpenWindow("u101");
    // No FlushDeletes here: the replaced window must already be gone when OpenWindow returns.
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(m_doc->State().Partners().PartnerAt(1), "u101");
    EXPECT_EQ(Chats().Find("u1"), nullptr);
    EXPECT_EQ(OpenCount(), 100);
}

TEST_F(PrivateChatTest, LeavingTheServerClosesEveryWindow) {
    QPointer<CPrivateChatDlg> a = Chats().OpenWindow("a");
    QPointer<CPrivateChatDlg> b = Chats().OpenWindow("b");
    ASSERT_NE(View().FindLobbyPage(), nullptr);
    // Both windows must be destroyed by the time this returns, again without flushing deferred
    // deletions.
    View().FindLobbyPage()->LeaveClassroom();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(OpenCount(), 0);
}

}  // namespace

namespace {
// Writes a picture for a person to look at and is skipped unless the variable names a folder. That
// folder must exist, since saving does not create it and the test then fails.
TEST_F(PrivateChatTest, Screenshot) {
    const QString dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    // One message of each kind, so the picture shows every line style next to the others.
    Feed({Gbk("[101]{me}<张三>你好，<b>今天</b>上课吗？"), Gbk("[101]{张三}<me>上，八点。"),
          Gbk("[104]{me}<张三>"), Gbk("[106]{张三}<me>没送到的话"), Gbk("[010]{张三}")});
    CPrivateChatDlg* dlg = Window("张三");
    ASSERT_NE(dlg, nullptr);
    dlg->Input()->setPlainText(QString::fromUtf8("再见"));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_TRUE(dlg->grab().save(dir + "/private_chat.png"));
}
}  // namespace
