// The three administration dialogs as a user sees them, written only when VOREL_ROOM_SHOTS names
// a folder, for a person to look at.
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>

#include "tests/ui/admin/AdminFixture.h"
#include "ui/admin/CIpBlockDlg.h"
#include "ui/admin/CRecordDownloadDlg.h"
#include "ui/admin/CServerSettingsDlg.h"

namespace {

// Brings each dialog into a state worth seeing, through commands, server messages and input, and
// saves a picture of it. SetUp skips the test body when no folder is set, so ordinary runs write
// nothing. Two dialogs are reached through the document's pointers once they are open; the modal
// one is reached inside the runModal hook.
class AdminScreenshot : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        m_dir = qEnvironmentVariable("VOREL_ROOM_SHOTS");
        if (m_dir.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    }
    void Save(QWidget* w, const char* name) {
        // The window must be on screen before it is grabbed. The image format follows from the
        // name's suffix, and a failed save fails the test.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(w->grab().save(m_dir + "/" + name));
    }
    QString m_dir;
};

TEST_F(AdminScreenshot, RecordDownloadHalfway) {
    Connect();
    QTemporaryDir target;
    Run(CLectornView::kCourseRecordDownload);
    CRecordDownloadDlg* dlg = m_doc->m_downloadDialog;
    ASSERT_NE(dlg, nullptr);
    // Queued before the click, because the fake prompter cancels a file dialog that has no answer
    // waiting.
    m_platform.prompter.QueueFileName(target.filePath(QStringLiteral("20240301.lcr")));
    QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
    Feed({"[309]2000004", "[309]3<00:00:01>a", "[309]3<00:00:02>b"});
    Save(dlg, "record_download.png");
}

TEST_F(AdminScreenshot, IpBlockLists) {
    // No command is run here: the dialog is expected after the server's list message alone.
    Feed("[500]{61.152.3.7|127.0.0.2|}<10.0.*|202.96.*|>");
    CIpBlockDlg* dlg = m_doc->m_ipDialog;
    ASSERT_NE(dlg, nullptr);
    dlg->AddressEdit(CIpBlockDlg::kPermanent)->setText(QStringLiteral("123.234.*"));
    Save(dlg, "ip_block.png");
}

TEST_F(AdminScreenshot, ServerSettingsWithARoomChosen) {
    OpenSeminarRooms({2, 5});
    // Set before the command runs, since the hook takes the place of the modal loop and must do
    // all the work with the dialog.
    m_app.runModal = [&](QDialog& d) {
        auto* dlg = qobject_cast<CServerSettingsDlg*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->MessageEdit()->setPlainText(QStringLiteral("欢迎来到五子教室！\n今天下午三点上课。"));
        dlg->PasswordEdit()->setText(QStringLiteral("secret"));
        dlg->PasswordCheckEdit()->setText(QStringLiteral("secret"));
        QTreeWidget* rooms = dlg->RoomList();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport; index 1
        // is the second row.
        QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {},
                          rooms->visualItemRect(rooms->topLevelItem(1)).center());
        Save(dlg, "server_settings.png");
        return int(QDialog::Rejected);
    };
    Run(CLectornView::kServerSettings);
}

}  // namespace
