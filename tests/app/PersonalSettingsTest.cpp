// The personal settings dialog through the lobby's button: which box edits which value, OK and
// the cancel rule.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "app/CPersonalSettingsDlg.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/records/CRecordingPage.h"
#include "ui/rooms/CClassroomPage.h"
#include "tests/app/ClientFixture.h"

namespace {

// Checks the personal settings dialog against a table that ties each box's caption to its group
// and to the one bool it edits. A test writes the values with SetValues, opens the dialog through
// PressSettings, whose callback plays the user, and compares the values afterwards. Exactly one of
// the two member pointers is set in each row. The last test looks instead at how pages that are
// already open follow the dialog.
struct BoxCase {
    const char16_t* caption;
    const char16_t* group;     // nullptr: outside both groups
    bool AppState::*appValue;  // DoNotDisturb only
    bool AppSettings::*setting;
};
// The row order is the index order of the value vectors in the tests, so a new row needs a new
// entry in each of them.
const BoxCase kBoxes[] = {
    {u"打开落子声音", u"声音效果", nullptr, &AppSettings::moveSound},
    {u"打开系统提示声音", u"声音效果", nullptr, &AppSettings::infoSound},
    {u"显示图形棋盘与棋子", nullptr, nullptr, &AppSettings::bitmapBoard},
    {u"请勿打扰(拒绝私聊)", nullptr, &AppState::doNotDisturb, nullptr},
    {u"显示棋子编号", u"信息显示", nullptr, &AppSettings::showNumber},
    {u"显示禁手点", u"信息显示", nullptr, &AppSettings::showForbidden},
    {u"显示落子信息", u"信息显示", nullptr, &AppSettings::showMoveInfo},
    {u"显示学生进出教室信息", u"信息显示", nullptr, &AppSettings::showEnterExit},
    {u"聊天内容前显示时间", u"信息显示", nullptr, &AppSettings::chatTimes},
};

class PersonalSettingsTest : public ClientFixture {
protected:
    // Returns a reference, so that reading and writing share one choice: the application state if
    // the row has appValue, the settings otherwise.
    bool& Value(const BoxCase& c) {
        return c.appValue ? m_app.*c.appValue : m_app.settings.*c.setting;
    }
    // Every value, in table order.
    std::vector<bool> Values() {
        std::vector<bool> v;
        for (const BoxCase& c : kBoxes) v.push_back(Value(c));
        return v;
    }
    // The vector's length drives the loop, so it must not be longer than the table.
    void SetValues(const std::vector<bool>& v) {
        for (std::size_t i = 0; i < v.size(); ++i) Value(kBoxes[i]) = v[i];
    }
    // Searches by caption through nested children too, so boxes inside groups are found; null when
    // no caption matches.
    static QCheckBox* Box(QDialog& d, const BoxCase& c) {
        for (QCheckBox* b : d.findChildren<QCheckBox*>())
            if (b->text() == QString::fromUtf16(c.caption)) return b;
        return nullptr;
    }
    // Presses "个人设置"; `answer` sees the open dialog and closes it.
    void PressSettings(std::function<void(CPersonalSettingsDlg&)> answer) {
        int runs = 0;
        // Stands in for the modal loop: the callback runs while the click is being handled, and
        // its dialog result goes back to the caller.
        m_app.runModal = [&](QDialog& d) {
            auto* dlg = qobject_cast<CPersonalSettingsDlg*>(&d);
            // Another kind of dialog is turned away uncounted, so the check on runs fails. The
            // cast to int gives both returns the one type the lambda needs.
            if (!dlg) return int(QDialog::Rejected);
            ++runs;
            answer(*dlg);
            return dlg->result();
        };
        QTest::mouseClick(Lobby().SettingsButton(), Qt::LeftButton);
        // The expectations sit inside the callback; if the dialog never opened they would be
        // skipped without a failure.
        EXPECT_EQ(runs, 1);
    }
};

TEST_F(PersonalSettingsTest, EachBoxShowsAndEditsItsOwnValue) {
    // Alternating values, so a box bound to a neighbour's value shows the wrong state.
    const std::vector<bool> start{true, false, true, false, true, false, true, false, true};
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        const BoxCase& c = kBoxes[i];
        SCOPED_TRACE(QString::fromUtf16(c.caption).toStdString());
        // Undoes what OK stored in the previous round, so each round differs from the start in one
        // box only.
        SetValues(start);
        PressSettings([&](CPersonalSettingsDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("个人设置"));
            // Catches a box in the dialog that has no row in the table.
            EXPECT_EQ(d.findChildren<QCheckBox*>().size(), std::size(kBoxes));
            for (std::size_t k = 0; k < std::size(kBoxes); ++k) {
                QCheckBox* b = Box(d, kBoxes[k]);
                // A failed ASSERT leaves only this lambda, not the whole test.
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->isChecked(), start[k]) << b->text().toStdString();
            }
            QCheckBox* box = Box(d, c);
            // A box in a group has the group box as its parent; for the others the cast gives
            // null, which is what the table's nullptr stands for.
            auto* group = qobject_cast<QGroupBox*>(box->parentWidget());
            if (c.group)
                EXPECT_EQ(group ? group->title() : QString(), QString::fromUtf16(c.group));
            else
                EXPECT_EQ(group, nullptr);
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(d.OkButton()->text(), QStringLiteral("确定"));
            d.OkButton()->click();
        });
        std::vector<bool> expected = start;
        // For i = 3 only doNotDisturb turns from false to true. A box that wrote to a second value
        // as well would break the comparison.
        expected[i] = !expected[i];
        EXPECT_EQ(Values(), expected);
    }
}

TEST_F(PersonalSettingsTest, CancelChangesNothing) {
    const std::vector<bool> start{true, true, false, false, true, false, true, true, false};
    SetValues(start);
    // Entry 3 of the start values, so the click on its box below has to leave it checked.
    ASSERT_FALSE(m_app.doNotDisturb);
    PressSettings([&](CPersonalSettingsDlg& d) {
        for (const BoxCase& c : kBoxes) QTest::mouseClick(Box(d, c), Qt::LeftButton);
        // Shows that the clicks took effect, so Cancel really has something to discard.
        EXPECT_TRUE(d.DoNotDisturbBox()->isChecked());
        EXPECT_EQ(d.CancelButton()->text(), QStringLiteral("取消"));
        d.CancelButton()->click();
    });
    EXPECT_EQ(Values(), start);
    EXPECT_FALSE(m_app.doNotDisturb);

    // Closing by Escape is a cancel too.
    PressSettings([&](CPersonalSettingsDlg& d) {
        QTest::mouseClick(d.DoNotDisturbBox(), Qt::LeftButton);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    });
    EXPECT_FALSE(m_app.doNotDisturb);
}

// The pages already open take the new display switches at once, the study room and the
// recording room as the rooms; the page's own sound box stays as the user left it.
TEST_F(PersonalSettingsTest, OpenPagesShowTheNewDisplaySettingsAtOnce) {
    LogIn(QStringLiteral("ann"), 1);
    ASSERT_TRUE(Tabs().AddStudyRoomPage(false));
    ASSERT_TRUE(Tabs().AddRecordingRoomPage(false));
    // All three are off in the settings, so one click on each box in the dialog turns it on.
    m_app.settings.showNumber = m_app.settings.showForbidden = m_app.settings.bitmapBoard = false;
    CClassroomPage* room = View().FindRoomPage(0);
    ASSERT_TRUE(room);
    room->Controls().sound->click();
    // The click only toggles, so the resulting state is read back for the comparison after OK.
    const bool sound = room->Board().SoundOn();
    // Back to the lobby, whose button opens the dialog; the three pages are then in the background
    // when OK is pressed.
    Tabs().ActivatePage(0);
    PressSettings([&](CPersonalSettingsDlg& d) {
        d.ShowNumberBox()->click();
        d.ShowForbiddenBox()->click();
        d.BitmapBoardBox()->click();
        d.OkButton()->click();
    });
    const struct {
        const char* name;
        BoardPanel* board;
        const BoardControls* controls;
    } pages[] = {
        {"classroom", &room->Board(), &room->Controls()},
        {"study", &View().FindStudyRoomPage()->Board(), &View().FindStudyRoomPage()->Controls()},
        {"recording", &View().FindRecordingRoomPage()->Board(),
         &View().FindRecordingRoomPage()->Controls()},
    };
    // The board and the page's own boxes hold the state separately, so both are checked for each
    // page.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(p.board->ShowNumbers());
        EXPECT_TRUE(p.board->ShowForbidden());
        EXPECT_TRUE(p.board->BitmapBoard());
        EXPECT_TRUE(p.controls->numbers->isChecked());
        EXPECT_TRUE(p.controls->forbidden->isChecked());
        EXPECT_TRUE(p.controls->bitmap->isChecked());
    }
    EXPECT_EQ(room->Board().SoundOn(), sound);
    // Cancel leaves the pages alone.
    room->Controls().numbers->click();
    // The page now has numbers off while the setting is on; had Cancel applied the settings, they
    // would be back on the board.
    PressSettings([&](CPersonalSettingsDlg& d) { d.CancelButton()->click(); });
    EXPECT_FALSE(room->Board().ShowNumbers());
}

}  // namespace
