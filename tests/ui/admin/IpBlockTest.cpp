// Student IP management: the lists after each shape of [500], the block and lift requests with
// their buttons, and who opens and closes the dialog.
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "tests/ui/admin/AdminFixture.h"
#include "ui/admin/CIpBlockDlg.h"
#include "ui/rooms/ClassroomMenus.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Side = CIpBlockDlg::Side;
using List = std::vector<std::string>;

// The tests play the server by feeding [500] lines and then read the widgets of the dialog the
// document holds. Nothing here creates a dialog directly, so whether one exists is itself a result
// to check.
class IpBlockTest : public AdminFixture {
protected:
    // Reads the document's pointer on each call, so a test can see it turn null after a close
    // instead of keeping an old address.
    CIpBlockDlg* Dialog() const { return m_doc->m_ipDialog; }
    // The dialog as the first lists make it.
    CIpBlockDlg& Lists(const std::string& text) {
        Feed(text);
        EXPECT_NE(Dialog(), nullptr) << text;
        return *Dialog();
    }
    // Copies the rows in the order the list shows them, so comparing with a plain vector also
    // checks the sorting.
    static std::vector<std::string> Shown(const CIpBlockDlg& dlg, Side side) {
        std::vector<std::string> texts;
        for (int i = 0; i < dlg.List(side)->count(); ++i)
            texts.push_back(dlg.List(side)->item(i)->text().toStdString());
        return texts;
    }
    // Packs both states into two characters, block first and lift second: "-L" means only lifting
    // is possible, "--" neither.
    static std::string Buttons(const CIpBlockDlg& dlg, Side side) {
        return std::string(dlg.BlockButton(side)->isEnabled() ? "B" : "-") +
               (dlg.LiftButton(side)->isEnabled() ? "L" : "-");
    }
};

TEST_F(IpBlockTest, EachListAnswerRefillsOnlyTheListsItNames) {
    // The steps share one dialog and build on each other, so their order matters: the second row
    // expects the temporary entries the first one left. Entries come out sorted whatever order
    // they arrive in, and text after the last bar, such as "tail", is not an entry.
    const struct {
        const char* text;
        List temporary, permanent;
    } steps[] = {
        {"[500]{5.6.7.*|1.2.3.4|}<9.9.*|>", {"1.2.3.4", "5.6.7.*"}, {"9.9.*"}},
        // No bar: that list stays as it was; a bar alone empties it.
        {"[500]{1.2.3.4}<|>", {"1.2.3.4", "5.6.7.*"}, {}},
        {"[500]{|}<8.8.8.8|7.7.7.7|tail>", {}, {"7.7.7.7", "8.8.8.8"}},
        {"[500]{3.3.3.3|}<>", {"3.3.3.3"}, {"7.7.7.7", "8.8.8.8"}},
        // A field missing: nothing changes.
        {"[500]{4.4.4.4|}", {"3.3.3.3"}, {"7.7.7.7", "8.8.8.8"}},
    };
    for (const auto& s : steps) {
        CIpBlockDlg& dlg = Lists(s.text);
        EXPECT_TRUE(dlg.isVisible()) << s.text;
        EXPECT_THAT(Shown(dlg, Side::kTemporary), ElementsAreArray(s.temporary)) << s.text;
        EXPECT_THAT(Shown(dlg, Side::kPermanent), ElementsAreArray(s.permanent)) << s.text;
    }
}

TEST_F(IpBlockTest, TheFirstAnswerWithoutBothFieldsMakesTheDialogHidden) {
    // The closing <> field is absent here. The dialog is still created, but it is neither shown
    // nor filled, not even from the temporary field that did arrive.
    CIpBlockDlg& dlg = Lists("[500]{1.2.3.4|}");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.List(Side::kTemporary)->count(), 0);
    // Only teachers and administrators get a dialog at all.
    dlg.close();
    // Closing only schedules the deletion. Without a running event loop it has to be delivered by
    // hand, or the old dialog would still be there for the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Dialog(), nullptr);
    // Both fields are present this time, so the level alone can keep the dialog from being made.
    for (int level : {0, 1, 3}) {
        SetLevel(m_doc->State(), UserLevel::FromDigit(level));
        Feed("[500]{1.2.3.4|}<>");
        EXPECT_EQ(Dialog(), nullptr) << level;
    }
    SetLevel(m_doc->State(), UserLevel::FromDigit(4));
    EXPECT_TRUE(Lists("[500]{1.2.3.4|}<>").isVisible());
}

TEST_F(IpBlockTest, BlockSendsTheTypedAddressCutAfterTheStar) {
    Connect();
    CIpBlockDlg& dlg = Lists("[500]{}<>");
    // A fresh dialog starts with both buttons of this side enabled although nothing has been
    // typed; they go off only once the field is emptied, as the loop shows.
    EXPECT_EQ(Buttons(dlg, Side::kTemporary), "BL");
    const struct {
        Side side;
        const char* typed;
        const char* sent;
    } cases[] = {
        {Side::kPermanent, "10.0.0.*", "[503]10.0.0.*"},
        {Side::kPermanent, "10.0.*.7", "[503]10.0.*"},
        {Side::kTemporary, "127.0.0.2", "[501]127.0.0.2"},
        {Side::kTemporary, "1.2.*.*", "[501]1.2.*"},
    };
    // The request number follows the side, [503] for permanent and [501] for temporary. The
    // address ends at its first star: "10.0.*.7" goes out as "10.0.*", and "1.2.*.*" as "1.2.*".
    for (const auto& c : cases) {
        QLineEdit* edit = dlg.AddressEdit(c.side);
        // Key clicks add to what the field holds, so it is emptied before each case.
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(Buttons(dlg, c.side), "BL");
        EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.BlockButton(c.side), Qt::LeftButton); }),
                    ElementsAre(c.sent));
        // A sent request empties the field, and the empty field in turn disables both buttons of
        // that side.
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(Buttons(dlg, c.side), "--");
    }
    // The lists change only with the server's next answer.
    EXPECT_EQ(dlg.List(Side::kPermanent)->count(), 0);
    // Emptying a field by hand disables both buttons of its side only.
    QTest::keyClicks(dlg.AddressEdit(Side::kTemporary), "1");
    // Typing one character and deleting it reaches the empty field through user edits, not through
    // a sent request.
    QTest::keyClick(dlg.AddressEdit(Side::kTemporary), Qt::Key_Backspace);
    EXPECT_EQ(Buttons(dlg, Side::kTemporary), "--");
    QTest::keyClicks(dlg.AddressEdit(Side::kPermanent), "2");
    EXPECT_EQ(Buttons(dlg, Side::kPermanent), "BL");
    EXPECT_EQ(Buttons(dlg, Side::kTemporary), "--");
}

TEST_F(IpBlockTest, LiftNeedsAnExactEntryAndRemovesItAtOnce) {
    Connect();
    // One temporary entry is the beginning of the other, so matching by prefix would lift or
    // remove the wrong row.
    CIpBlockDlg& dlg = Lists("[500]{1.2.3.4|1.2.3.40|}<5.6.*|>");
    QListWidget* list = dlg.List(Side::kTemporary);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(dlg.AddressEdit(Side::kTemporary)->text(), QStringLiteral("1.2.3.40"));
    // Picking an entry copies it to the field and offers only the lift, since that address is
    // blocked already.
    EXPECT_EQ(Buttons(dlg, Side::kTemporary), "-L");
    EXPECT_THAT(
        SendsOf([&] { QTest::mouseClick(dlg.LiftButton(Side::kTemporary), Qt::LeftButton); }),
        ElementsAre("[502]1.2.3.40"));
    // The row is gone without a new [500] line, unlike a block, which waits for the server's
    // answer before the list changes.
    EXPECT_THAT(Shown(dlg, Side::kTemporary), ElementsAre("1.2.3.4"));
    EXPECT_EQ(Buttons(dlg, Side::kTemporary), "--");

    // One character off: the user is told and nothing is sent.
    for (const char* typed : {"5.6.", "5.6.**", "5.6.* "}) {
        // Forgets the boxes of the previous pass, so that exactly one is expected for each typed
        // text.
        m_platform.prompter.Clear();
        QLineEdit* edit = dlg.AddressEdit(Side::kPermanent);
        edit->clear();
        QTest::keyClicks(edit, typed);
        EXPECT_THAT(
            SendsOf([&] { QTest::mouseClick(dlg.LiftButton(Side::kPermanent), Qt::LeftButton); }),
            IsEmpty());
        EXPECT_THAT(Boxes(), ElementsAre(CIpBlockDlg::kNotBlockedText)) << typed;
        EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
    }
    EXPECT_EQ(m_platform.prompter.Messages().back().icon, PromptIcon::Warning);
    // The entry outlives all three near misses: a missing star, a doubled star and a trailing
    // space.
    EXPECT_THAT(Shown(dlg, Side::kPermanent), ElementsAre("5.6.*"));
}

// What the server would keep as typed and never match is not sent: the dialog says what it
// takes, and the field keeps the text to be mended.
TEST_F(IpBlockTest, AnAddressTheServerCouldNeverMatchIsRefusedBeforeItIsSent) {
    Connect();
    CIpBlockDlg& dlg = Lists("[500]{}<>");
    // In turn: no number at all, a part above 255, three parts without a star, five parts, and a
    // star with nothing before it.
    for (const char* typed : {"abc", "300.1.1.1", "1.2.3", "10.0.0.1.5", "*"}) {
        // Both sides must apply the same check, as each sends its own request.
        for (Side side : {Side::kTemporary, Side::kPermanent}) {
            m_platform.prompter.Clear();
            QLineEdit* edit = dlg.AddressEdit(side);
            edit->clear();
            QTest::keyClicks(edit, typed);
            EXPECT_THAT(
                SendsOf([&] { QTest::mouseClick(dlg.BlockButton(side), Qt::LeftButton); }),
                IsEmpty())
                << typed;
            EXPECT_THAT(Boxes(), ElementsAre(CIpBlockDlg::kBadAddressText)) << typed;
            EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
        }
    }
}

// Opened from a student's row, the dialog has that student's address ready to block.
TEST_F(IpBlockTest, FromAUsersRowTheDialogStartsWithThatUsersAddress) {
    Connect();
    LogInAs("tea", 4);
    CClassroomPage& page = Enter(0);
    // The first line gives its user an address between the angle brackets; the second has only "-"
    // there.
    Feed({"[211]00{stu}(x)<10.0.0.5>1", "[211]00{guest3}(x)<->0"});
    // Goes the user's way: select the row, let the menu prepare itself, trigger the command, then
    // answer its [500] request. The dialog appears only with that answer.
    auto openFor = [&](const char* name) {
        const QModelIndex row = RowNamed(page.UserList(), QString::fromLatin1(name));
        page.UserList()->setCurrentIndex(row);
        QAction* ip = nullptr;
        for (QAction* a : page.Menus().UserListPopup()->actions())
            if (a->data().toInt() == MenuCommand::kStudentIpManagement) ip = a;
        // The popup is never really opened here, so the signal that prepares its entries is
        // emitted by hand.
        emit page.Menus().UserListPopup()->aboutToShow();
        EXPECT_THAT(SendsOf([&] { ip->trigger(); }), ElementsAre("[500]"));
        return &Lists("[500]{1.2.3.4|}<>");
    };
    CIpBlockDlg* dlg = openFor("stu");
    EXPECT_EQ(dlg->AddressEdit(Side::kTemporary)->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(Buttons(*dlg, Side::kTemporary), "BL");
    EXPECT_THAT(
        SendsOf([&] { QTest::mouseClick(dlg->BlockButton(Side::kTemporary), Qt::LeftButton); }),
        ElementsAre("[501]10.0.0.5"));
    // A row whose address is not shown offers nothing; the next lists keep the field as it is.
    dlg = openFor("guest3");
    // The block just sent had emptied the field, so it being empty now shows that "-" was not
    // entered as an address.
    EXPECT_TRUE(dlg->AddressEdit(Side::kTemporary)->text().isEmpty());
}

TEST_F(IpBlockTest, WithoutTheRightsTheButtonsSendNothing) {
    Connect();
    CIpBlockDlg& dlg = Lists("[500]{1.2.3.4|}<>");
    // The rights are lost while the dialog is open, so the buttons have to check the level when
    // pressed and not only when the dialog is made.
    SetLevel(m_doc->State(), UserLevel::FromDigit(3));
    // This address is in the list, so with the rights a lift would go out; only the level can stop
    // it.
    dlg.AddressEdit(Side::kTemporary)->setText(QStringLiteral("1.2.3.4"));
    EXPECT_THAT(SendsOf([&] {
                    QTest::mouseClick(dlg.BlockButton(Side::kTemporary), Qt::LeftButton);
                    QTest::mouseClick(dlg.LiftButton(Side::kTemporary), Qt::LeftButton);
                }),
                IsEmpty());
    // The refusal is silent, and the entry also stays in the list.
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_EQ(dlg.List(Side::kTemporary)->count(), 1);
}

TEST_F(IpBlockTest, TheLobbyMenuAndTheUserListAskForTheListsAndLeavingClosesTheDialog) {
    Connect();
    // The administrator's lobby menu.
    QMenu* menu = View().FindLobbyPage()->ServerMenu();
    // Stands in for opening the menu, so that its entries have their current state before the
    // first one is checked.
    emit menu->aboutToShow();
    QAction* item = menu->actions().at(0);
    ASSERT_TRUE(item->isEnabled());
    EXPECT_THAT(SendsOf([&] { item->trigger(); }), ElementsAre("[500]"));
    // A teacher's user-list menu in the classroom, nothing selected.
    LogInAs("tea", 4);
    CClassroomPage& page = Enter(0);
    QAction* ip = nullptr;
    for (QAction* a : page.Menus().UserListPopup()->actions())
        if (a->data().toInt() == MenuCommand::kStudentIpManagement) ip = a;
    // Stops the test here if the command is not in the menu, before the pointer is used.
    ASSERT_NE(ip, nullptr);
    emit page.Menus().UserListPopup()->aboutToShow();
    ASSERT_TRUE(ip->isEnabled());
    EXPECT_THAT(SendsOf([&] { ip->trigger(); }), ElementsAre("[500]"));

    ASSERT_TRUE(Lists("[500]{}<>").isVisible());
    // The pointer must be null straight after the click; no deferred deletion is delivered in
    // between.
    QTest::mouseClick(Dialog()->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Dialog(), nullptr);
    // Opens the dialog again, so that leaving the classroom has something to close.
    ASSERT_TRUE(Lists("[500]{}<>").isVisible());
    View().FindLobbyPage()->LeaveClassroom();
    EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
