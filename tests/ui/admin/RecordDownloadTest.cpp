// Course-record download: the dialog's date, name and button, the dispatcher's [309] pieces, the
// save dialog only once the whole record has come (the target written whole or not at all), and
// every other end leaving the target as it was.
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "tests/ui/admin/AdminFixture.h"
#include "ui/admin/CRecordDownloadDlg.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordDownloadTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(m_target.isValid());
        Connect();
    }

    CRecordDownloadDlg* Dialog() const { return m_doc->m_downloadDialog; }
    CRecordDownloadDlg& Open() {
        Run(CLectornView::kCourseRecordDownload);
        EXPECT_NE(Dialog(), nullptr);
        return *Dialog();
    }
    QString Target() const { return m_target.filePath(QStringLiteral("day.lcr")); }
    // Opens the dialog, starts and returns what the start sent.
    std::vector<std::string> Start() {
        CRecordDownloadDlg& dlg = Open();
        return SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); });
    }
    int FileDialogs() const {
        int n = 0;
        for (const auto& r : m_platform.prompter.Records())
            n += r.kind == FakePrompter::Kind::SaveFile;
        return n;
    }

    QTemporaryDir m_target;
};

TEST_F(RecordDownloadTest, OpensOnTodayAndFollowsThePickerUntilTheCountArrives) {
    CRecordDownloadDlg& dlg = Open();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.windowTitle(), CRecordDownloadDlg::kCaption);
    EXPECT_EQ(dlg.NameLabel()->text(), QStringLiteral("下载进度：20240301.lcr"));
    dlg.DatePicker()->setDate(QDate(2023, 12, 5));
    EXPECT_EQ(dlg.NameLabel()->text(), QStringLiteral("下载进度：20231205.lcr"));

    // The request goes out at once: where to save is asked only once there is a record.
    EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }),
                ElementsAre("[309]20231205.lcr"));
    EXPECT_EQ(FileDialogs(), 0);
    EXPECT_FALSE(dlg.StartButton()->isEnabled());

    Feed("[309]2000002");
    dlg.DatePicker()->setDate(QDate(2022, 1, 1));
    EXPECT_EQ(dlg.Download().Date(), "20231205");
    EXPECT_EQ(dlg.NameLabel()->text(), QStringLiteral("下载进度：20231205.lcr"));
    // A second command during the download only shows the dialog again.
    Run(CLectornView::kCourseRecordDownload);
    EXPECT_EQ(Dialog(), &dlg);
    EXPECT_EQ(dlg.NameLabel()->text(), QStringLiteral("下载进度：20231205.lcr"));
    // Saved under another name: the dialog proposed the date's name.
    m_platform.prompter.QueueFileName(Target());
    Feed({"[309]3a", "[309]3b"});
    ASSERT_EQ(FileDialogs(), 1);
    const auto save = m_platform.prompter.Records().front();
    EXPECT_EQ(save.dir, QStringLiteral("20231205.lcr"));
    EXPECT_EQ(save.filter, CRecordDownloadDlg::kFilter);
    EXPECT_EQ(ReadAll(Target()), "a\r\nb\r\n");
}

TEST_F(RecordDownloadTest, ThreeLinesGiveTheFileWithCrLfAndTheProgressOneTwoThenZero) {
    QFile old(Target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier file\r\n");
    old.close();
    ASSERT_THAT(Start(), ElementsAre("[309]20240301.lcr"));
    // Until the last line the earlier file is untouched.
    EXPECT_EQ(ReadAll(Target()), "an earlier file\r\n");

    CRecordDownloadDlg& dlg = *Dialog();
    std::vector<int> progress;
    m_platform.prompter.QueueFileName(Target());
    m_platform.prompter.onPrompt = [&](const FakePrompter::Record& r) {
        progress.push_back(dlg.Progress()->value());
        if (r.kind == FakePrompter::Kind::SaveFile) {
            EXPECT_EQ(ReadAll(Target()), "an earlier file\r\n") << "untouched until saved";
            return;
        }
        EXPECT_EQ(ReadAll(Target()), "<00:00:01>a\r\n<00:00:02>\xC6\xE5 b\r\n<00:00:03>c\r\n")
            << "whole once the box says so";
    };
    Feed("[309]2000003");
    EXPECT_EQ(dlg.Progress()->maximum(), 3);
    for (const char* line :
         {"[309]3<00:00:01>a", "[309]3<00:00:02>\xC6\xE5 b", "[309]3<00:00:03>c"}) {
        Feed(line);
        progress.push_back(dlg.Progress()->value());
    }
    // The save dialog and the box come at the full bar.
    EXPECT_THAT(progress, ElementsAre(1, 2, 3, 0, 0));
    EXPECT_THAT(Boxes(), ElementsAre(QStringLiteral("文件下载完毕。\n课程记录保存到") + Target() +
                                     QStringLiteral("。")));
    EXPECT_EQ(m_platform.prompter.Messages().back().icon, PromptIcon::Warning);
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_THAT(FilesIn(m_target.path()), ElementsAre("day.lcr"));
    EXPECT_TRUE(dlg.DownloadPath().isEmpty());

    // The picker's date is still the one asked for next: no box asks for a date.
    m_platform.prompter.onPrompt = nullptr;
    m_platform.prompter.Clear();
    EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }),
                ElementsAre("[309]20240301.lcr"));
    EXPECT_THAT(Boxes(), IsEmpty());
    // Cancelling the save dialog keeps nothing and leaves the earlier file.
    Feed({"[309]2000001", "[309]3new"});
    EXPECT_EQ(FileDialogs(), 1);
    EXPECT_EQ(ReadAll(Target()), "<00:00:01>a\r\n<00:00:02>\xC6\xE5 b\r\n<00:00:03>c\r\n");
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_THAT(Boxes(), IsEmpty());
}

struct EndCase {
    const char* name;
    std::vector<std::string> pieces;  // fed after the request; "close" / "logout" act instead
    const char* box;                  // UTF-8; empty: none
    PromptIcon icon;
};

TEST_F(RecordDownloadTest, EveryOtherEndKeepsTheEarlierFileAndLeavesNoPartOne) {
    const EndCase cases[] = {
        {"not found",
         {"[309]1"},
         "指定的课程记录文件没有找到！\n服务器上没有2024年3月1日的课程记录。",
         PromptIcon::Error},
        {"zero lines", {"[309]2000000"}, "课程记录长度有误！", PromptIcon::Error},
        {"fewer lines, then closed", {"[309]2000003", "[309]3a", "close"}, "", PromptIcon::None},
        {"fewer lines, then logged out",
         {"[309]2000003", "[309]3a", "logout"},
         "",
         PromptIcon::None},
        {"a line before the count", {"[309]3a"}, "", PromptIcon::None},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_platform.prompter.Clear();
        {
            QFile old(Target());
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("earlier");
        }
        if (!m_doc->State().LoggedIn()) {
            Connect();
            LogInAs("boss", 5);
        }
        ASSERT_THAT(Start(), ElementsAre("[309]20240301.lcr"));
        CRecordDownloadDlg* dlg = Dialog();
        for (const std::string& p : c.pieces) {
            if (p == "close")
                QTest::mouseClick(dlg->ExitButton(), Qt::LeftButton);
            else if (p == "logout")
                m_doc->Disconnect();
            else
                Feed(p);
        }
        // Pieces after the end change nothing.
        Feed({"[309]3late", "[309]3later"});
        EXPECT_EQ(ReadAll(Target()), "earlier");
        EXPECT_THAT(FilesIn(m_target.path()), ElementsAre("day.lcr"));
        EXPECT_EQ(FileDialogs(), 0) << "nothing to save, nothing asked";
        if (*c.box) {
            ASSERT_EQ(m_platform.prompter.Messages().size(), 1u);
            EXPECT_EQ(m_platform.prompter.Messages()[0].text, QString::fromUtf8(c.box));
            EXPECT_EQ(m_platform.prompter.Messages()[0].icon, c.icon);
        } else {
            EXPECT_THAT(Boxes(), IsEmpty());
        }
        if (Dialog()) {
            EXPECT_TRUE(Dialog()->StartButton()->isEnabled());
        }
        if (Dialog()) Dialog()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(RecordDownloadTest, ATargetThatCannotBeWrittenIsReportedWithItsPathAndLeavesNoFile) {
    ASSERT_THAT(Start(), ElementsAre("[309]20240301.lcr"));
    CRecordDownloadDlg& dlg = *Dialog();
    const QString path = m_target.filePath(QStringLiteral("no/such/folder/day.lcr"));
    m_platform.prompter.QueueFileName(path);
    Feed({"[309]2000002", "[309]3first", "[309]3second", "[309]3late"});
    EXPECT_THAT(Boxes(), ElementsAre(QStringLiteral("无法保存文件") + path));
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_EQ(dlg.Progress()->value(), 0);
    EXPECT_FALSE(dlg.Download().Running());
    EXPECT_THAT(FilesIn(m_target.path()), IsEmpty());
    // The date's name is proposed again for the next try.
    EXPECT_EQ(dlg.DownloadPath(), QStringLiteral("20240301.lcr"));
}

TEST_F(RecordDownloadTest, PiecesWithoutTheDialogOrForOthersThanAdministratorsAreIgnored) {
    Feed({"[309]2000001", "[309]3a", "[309]1"});
    EXPECT_THAT(Boxes(), IsEmpty());
    ASSERT_THAT(Start(), ElementsAre("[309]20240301.lcr"));
    SetLevel(m_doc->State(), UserLevel::FromDigit(4));
    Feed({"[309]2000001", "[309]3a"});
    EXPECT_THAT(Boxes(), IsEmpty());
    EXPECT_FALSE(QFile::exists(Target()));
    // Teachers have neither the command nor the classroom's button.
    Dialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Run(CLectornView::kCourseRecordDownload);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(RecordDownloadTest, TheClassroomButtonOpensTheDialogForAnAdministrator) {
    CClassroomPage& page = Enter(0);
    page.RefreshControls();
    page.show();
    ASSERT_TRUE(page.DownloadButton()->isEnabled());
    QTest::mouseClick(page.DownloadButton(), Qt::LeftButton);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    // Leaving the classroom logs out; the download dialog goes with the login.
    View().FindLobbyPage()->LeaveClassroom();
    EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
