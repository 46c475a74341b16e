// Server settings and the user-database refresh: the dialog's room list and mask, what OK sends
// and in which order, the mismatched password that keeps the dialog open, and the dispatcher's
// confirmations [317] to [320].
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "tests/ui/admin/AdminFixture.h"
#include "ui/admin/CServerSettingsDlg.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The settings dialog is modal, so the tests replace the application's modal runner with a
// function that works on the real dialog and returns its result. What matters is what the link
// carried meanwhile; the two members keep what the dialog showed at the end.
class ServerSettingsTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // test would go on half prepared.
        if (HasFatalFailure()) return;
        Connect();
    }
    // Runs 32778 with `fill` acting on the real dialog, which then presses OK (unless `fill`
    // closed it) and reports what the dialog held when it ended.
    std::vector<std::string> Settings(const std::function<void(CServerSettingsDlg&)>& fill) {
        // The runner must return for the command to finish, and takes the place of the loop a
        // modal dialog would run.
        m_app.runModal = [&](QDialog& d) {
            auto* dlg = qobject_cast<CServerSettingsDlg*>(&d);
            // A dialog of another kind is turned away at once, so it can't hold up the test.
            if (!dlg) return int(QDialog::Rejected);
            // Shown for real, because the visibility tests below tell an open dialog from one that
            // `fill` has closed.
            dlg->show();
            fill(*dlg);
            if (dlg->isVisible()) QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            // Read after the OK press: true means the dialog refused to close.
            m_stillOpen = dlg->isVisible();
            m_rows = RowTexts(*dlg);
            return dlg->result();
        };
        return SendsOf([&] { Run(CLectornView::kServerSettings); });
    }
    // Joins the two columns as "room|who may enter", so one string compares a whole row.
    static std::vector<std::string> RowTexts(const CServerSettingsDlg& dlg) {
        std::vector<std::string> rows;
        for (int i = 0; i < dlg.RoomList()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dlg.RoomList()->topLevelItem(i);
            rows.push_back((row->text(0) + QLatin1Char('|') + row->text(1)).toStdString());
        }
        return rows;
    }
    // Takes the room number counted from 1, while the rows count from 0: room 5 is row 4. The list
    // offers no row for room 0.
    static void ClickRow(CServerSettingsDlg& dlg, int room) {
        QTreeWidget* list = dlg.RoomList();
        const QRect r = list->visualItemRect(list->topLevelItem(room - 1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    bool m_stillOpen = false;
    std::vector<std::string> m_rows;
};

TEST_F(ServerSettingsTest, TheListShowsTheOpenRoomsAndAnUnchangedOkSendsNothing) {
    OpenSeminarRooms({2, 5});
    // The dialog is opened and OK pressed without touching it; a mask that did not change is not
    // sent.
    EXPECT_THAT(Settings([](CServerSettingsDlg&) {}), IsEmpty());
    EXPECT_THAT(m_rows, ElementsAre("一|注册用户", "二|公众", "三|注册用户", "四|注册用户",
                                    "五|公众", "六|注册用户", "七|注册用户", "八|注册用户",
                                    "九|注册用户", "十|注册用户"));
}

TEST_F(ServerSettingsTest, ARowAndAChoiceChangeTheMaskThatOkSends) {
    OpenSeminarRooms({2, 5});  // mask 37
    EXPECT_THAT(Settings([](CServerSettingsDlg& dlg) {
                    // A choice with no row selected changes nothing.
                    QTest::mouseClick(dlg.ChoiceButton(1), Qt::LeftButton);
                    // Room n counts 2 to the power n, and 1 is set besides: 1 + 4 (room 2) + 32
                    // (room 5) = 37.
                    EXPECT_EQ(dlg.Mask(), 37);
                    ClickRow(dlg, 1);
                    // Selecting a row makes the two choices show that room's present state: 0 for
                    // registered users, 1 for the public.
                    EXPECT_TRUE(dlg.ChoiceButton(0)->isChecked());
                    QTest::mouseClick(dlg.ChoiceButton(1), Qt::LeftButton);
                    ClickRow(dlg, 5);
                    EXPECT_TRUE(dlg.ChoiceButton(1)->isChecked());
                    QTest::mouseClick(dlg.ChoiceButton(0), Qt::LeftButton);
                    // Room 10 adds 1024, so the result is 1 + 2 + 4 + 1024 = 1031, with the 32 of
                    // room 5 gone.
                    ClickRow(dlg, 10);
                    QTest::mouseClick(dlg.ChoiceButton(1), Qt::LeftButton);
                }),
                ElementsAre("[318]1031"));  // 37 + 2 - 32 + 1024
    // The list's text follows the choice at once, before OK and without an answer from the server.
    EXPECT_EQ(m_rows[0], "一|公众");
    EXPECT_EQ(m_rows[4], "五|注册用户");
    // Back to where it started: nothing to send.
    EXPECT_THAT(Settings([](CServerSettingsDlg& dlg) {
                    // Room 3 adds its 8 and takes it away again. The comparison is with the mask
                    // at opening, so clicks that cancel out do not count as a change.
                    ClickRow(dlg, 3);
                    QTest::mouseClick(dlg.ChoiceButton(1), Qt::LeftButton);
                    QTest::mouseClick(dlg.ChoiceButton(0), Qt::LeftButton);
                }),
                IsEmpty());
}

TEST_F(ServerSettingsTest, OkSendsTheMessageThePasswordAndTheMaskInThisOrder) {
    EXPECT_THAT(Settings([](CServerSettingsDlg& dlg) {
                    QTest::keyClicks(dlg.MessageEdit(), "line one");
                    // The Return key must add a line to the message and not press OK; the break
                    // travels as a single "\n".
                    QTest::keyClick(dlg.MessageEdit(), Qt::Key_Return);
                    QTest::keyClicks(dlg.MessageEdit(), "two");
                    dlg.PasswordEdit()->setText(QStringLiteral("s3cret"));
                    dlg.PasswordCheckEdit()->setText(QStringLiteral("s3cret"));
                    // Only room 3 is opened, so the mask is 1 + 8 = 9.
                    ClickRow(dlg, 3);
                    QTest::mouseClick(dlg.ChoiceButton(1), Qt::LeftButton);
                }),
                ElementsAre("[320]line one\ntwo", "[319]s3cret", "[318]9"));
    // Cancel sends nothing, whatever was typed.
    EXPECT_THAT(Settings([](CServerSettingsDlg& dlg) {
                    dlg.MessageEdit()->setPlainText(QStringLiteral("x"));
                    // Cancel hides the dialog, so the helper's own OK press is skipped.
                    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
                }),
                IsEmpty());
}

// The teacher password locks every teacher out of the old one; the dialog says so under it.
TEST_F(ServerSettingsTest, TheTeacherPasswordFieldSaysWhatItDoesToEveryTeacher) {
    bool shown = false;
    Settings([&](CServerSettingsDlg& dlg) {
        ASSERT_NE(dlg.PasswordNote(), nullptr);
        // Taken while the dialog is open; once it is closed a child reports itself as not visible,
        // whatever it was before.
        shown = dlg.PasswordNote()->isVisible();
        EXPECT_EQ(dlg.PasswordNote()->text(), CServerSettingsDlg::kTeacherPasswordNote);
        // Below both password fields, across the dialog's field column.
        EXPECT_GT(dlg.PasswordNote()->y(), dlg.PasswordCheckEdit()->y());
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(shown);
}

TEST_F(ServerSettingsTest, AMismatchedPasswordIsSaidAndTheDialogStaysOpenAsTyped) {
    const struct {
        // The comparison minds upper and lower case, and one field left empty beside a filled one
        // is a mismatch too, not "no password change".
        const char *password, *check;
    } mismatches[] = {{"s3cret", "s3creT"}, {"", "x"}, {"x", ""}};
    for (const auto& c : mismatches) {
        m_platform.prompter.Clear();
        std::vector<std::string> sentOnFirstOk;
        EXPECT_THAT(Settings([&](CServerSettingsDlg& dlg) {
                        dlg.MessageEdit()->setPlainText(QStringLiteral("hello"));
                        dlg.PasswordEdit()->setText(QString::fromLatin1(c.password));
                        dlg.PasswordCheckEdit()->setText(QString::fromLatin1(c.check));
                        // Pressed inside `fill`, so the refused state can be examined before the
                        // helper reaches its own OK.
                        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
                        EXPECT_TRUE(dlg.isVisible());
                        EXPECT_EQ(dlg.MessageEdit()->toPlainText(), QStringLiteral("hello"));
                        EXPECT_EQ(dlg.PasswordCheckEdit()->text(), QString::fromLatin1(c.check));
                        sentOnFirstOk = m_server.Texts();
                        // Ends the dialog here; otherwise the helper would press OK again and
                        // raise a second box.
                        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
                    }),
                    IsEmpty())
            << c.password << "/" << c.check;
        EXPECT_THAT(Boxes(), ElementsAre(CServerSettingsDlg::kPasswordMismatchText));
        EXPECT_EQ(m_platform.prompter.Messages()[0].icon, PromptIcon::Warning);
    }
    // Corrected, the same dialog closes and sends.
    EXPECT_THAT(Settings([](CServerSettingsDlg& dlg) {
                    dlg.MessageEdit()->setPlainText(QStringLiteral("hello"));
                    dlg.PasswordEdit()->setText(QStringLiteral("ab"));
                    dlg.PasswordCheckEdit()->setText(QStringLiteral("a"));
                    // This first OK is refused because of "a". The field is then corrected, and
                    // the helper's press is the one that sends.
                    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
                    dlg.PasswordCheckEdit()->setText(QStringLiteral("ab"));
                }),
                ElementsAre("[320]hello", "[319]ab"));
    // The earlier refusal must leave nothing behind that keeps the dialog open.
    EXPECT_FALSE(m_stillOpen);
}

TEST_F(ServerSettingsTest, ALinkThatClosesWhileTheDialogIsOpenEndsItUnsent) {
    bool closed = false;
    m_app.runModal = [&](QDialog& d) {
        auto* dlg = qobject_cast<CServerSettingsDlg*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->MessageEdit()->setPlainText(QStringLiteral("hello"));
        // The link ends from inside the modal run, so the dialog has to be closed from outside and
        // its typed message dropped.
        m_doc->Disconnect();
        closed = !dlg->isVisible();
        return dlg->result();
    };
    Run(CLectornView::kServerSettings);
    EXPECT_TRUE(closed);
    // The logout is the last thing the closed link carried.
    ASSERT_TRUE(m_server.WaitForFrames(1));
    EXPECT_THAT(m_server.Texts(), ElementsAre("[001]{boss}"));
}

TEST_F(ServerSettingsTest, OnlyAnAdministratorsCommandsRunAndTheRefreshAsksNothing) {
    // The refresh goes out directly, with no question asked first.
    EXPECT_THAT(SendsOf([&] { Run(CLectornView::kUserDatabaseRefresh); }), ElementsAre("[317]"));
    EXPECT_THAT(Boxes(), IsEmpty());
    bool opened = false;
    // Notes any dialog at all, so the check below also covers one of an unexpected kind.
    m_app.runModal = [&](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
    };
    SetLevel(m_doc->State(), UserLevel::FromDigit(4));
    EXPECT_THAT(SendsOf([&] {
                    Run(CLectornView::kUserDatabaseRefresh);
                    Run(CLectornView::kServerSettings);
                }),
                IsEmpty());
    EXPECT_FALSE(opened);
}

TEST_F(ServerSettingsTest, RefreshedCountsAreShownToAnAdministratorOnly) {
    // Two counts of five digits each: 00123 is read as 123 and 00045 as 45.
    Feed("[317]0012300045");
    SetLevel(m_doc->State(), UserLevel::FromDigit(4));
    Feed("[317]0000100002");
    SetLevel(m_doc->State(), UserLevel::FromDigit(5));
    Feed("[317]12");  // too short to hold two counts
    // Three lines came in but only the first gives a box; the teacher's and the short one are
    // dropped without a word.
    ASSERT_THAT(
        Boxes(),
        ElementsAre(QStringLiteral("服务器用户数据已刷新。共123位注册用户和45位其他俱乐部用户。")));
    EXPECT_EQ(m_platform.prompter.Messages()[0].icon, PromptIcon::Information);
}

TEST_F(ServerSettingsTest, AConfirmationOpensTheClassroomAndSaysWhatChanged) {
    ASSERT_EQ(View().FindRoomPage(0), nullptr);
    // The page does not exist yet, so the confirmation opens it, and the opening sends a request
    // of its own.
    EXPECT_THAT(SendsOf([&] { Feed("[318]"); }), ElementsAre("[209]0"));
    CClassroomPage* page = View().FindRoomPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Tabs().Current(), page->TabIndex());
    // Goes back to the first tab, so that the return to the classroom can be seen. With the page
    // already there, nothing more is sent.
    Tabs().ActivatePage(0);
    EXPECT_THAT(SendsOf([&] { Feed({"[319]", "[320]"}); }), IsEmpty());
    EXPECT_EQ(Tabs().Current(), page->TabIndex());
    EXPECT_THAT(ChatLines(page->Chat()),
                ElementsAre("[研讨室开放状态已经更新！#7f0000 n]",
                            "[五子教师密码已经更改！#7f0000 n]", "[系统消息已经更新！#7f0000 n]"));
    // Nobody else hears of it.
    SetLevel(m_doc->State(), UserLevel::FromDigit(4));
    // At this level the confirmation adds no line, so the chat keeps its three.
    Feed("[320]");
    EXPECT_EQ(ChatLines(page->Chat()).size(), 3u);
}

}  // namespace
