// Course-record download: the dialog's date, name and button, the dispatcher's [309] pieces
// written into a temporary file that replaces the target only after the last line, and every
// other end leaving the target as it was.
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
    // Opens the dialog, saves under Target() and returns what the start sent.
    std::vector<std::string> Start() {
        CRecordDownloadDlg& dlg = Open();
        m_platform.prompter.QueueFileName(Target());
        return SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); });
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

    // Saved under another name, the request still names the chosen date.
    m_platform.prompter.QueueFileName(Target());
    EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }),
                ElementsAre("[309]20231205.lcr"));
    const auto save = m_platform.prompter.Records().back();
    EXPECT_EQ(save.dir, QStringLiteral("20231205.lcr"));
    EXPECT_EQ(save.filter, CRecordDownloadDlg::kFilter);
    EXPECT_FALSE(dlg.StartButton()->isEnabled());

    Feed("[309]2000002");
    dlg.DatePicker()->setDate(QDate(2022, 1, 1));
    EXPECT_EQ(dlg.Download().Date(), "20231205");
    EXPECT_EQ(dlg.NameLabel()->text(), QStringLiteral("下载进度：20231205.lcr"));
    // A second command during the download only shows the dialog again.
    Run(CLectornView::kCourseRecordDownload);
    EXPECT_EQ(Dialog(), &dlg);
    EXPECT_EQ(dlg.NameLabel()->text(), QStringLiteral("下载进度：20231205.lcr"));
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
    m_platform.prompter.onPrompt = [&](const FakePrompter::Record&) {
        progress.push_back(dlg.Progress()->value());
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
    EXPECT_THAT(progress, ElementsAre(1, 2, 2, 0));
    EXPECT_THAT(Boxes(), ElementsAre(QStringLiteral("文件下载完毕。\n课程记录保存到") + Target() +
                                     QStringLiteral("。")));
    EXPECT_EQ(m_platform.prompter.Messages().back().icon, PromptIcon::Warning);
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_THAT(FilesIn(m_target.path()), ElementsAre("day.lcr"));
    EXPECT_TRUE(dlg.DownloadPath().isEmpty());

    // The picker's date is still the one asked for next: no box asks for a date.
    m_platform.prompter.onPrompt = nullptr;
    m_platform.prompter.Clear();
    m_platform.prompter.QueueFileName(Target());
    EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }),
                ElementsAre("[309]20240301.lcr"));
    EXPECT_EQ(m_platform.prompter.Records().at(0).dir, QStringLiteral("20240301.lcr"));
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
        {"not found", {"[309]1"}, "指定的课程记录文件没有找到！", PromptIcon::Error},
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

TEST_F(RecordDownloadTest, ATargetThatCannotBeWrittenIsReportedAndNothingIsSent) {
    CRecordDownloadDlg& dlg = Open();
    const QString path = m_target.filePath(QStringLiteral("no/such/folder/day.lcr"));
    m_platform.prompter.QueueFileName(path);
    EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }), IsEmpty());
    EXPECT_THAT(Boxes(), ElementsAre(QStringLiteral("无法保存文件") + path));
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    // A cancelled save dialog sends nothing and says nothing.
    m_platform.prompter.Clear();
    EXPECT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }), IsEmpty());
    EXPECT_THAT(Boxes(), IsEmpty());
}

TEST_F(RecordDownloadTest, AFileThatCannotBeFinishedIsReportedWithItsPathAndEndsTheDownload) {
    CRecordDownloadDlg& dlg = Open();
    QDir(m_target.path()).mkdir(QStringLiteral("gone"));
    const QString path = m_target.filePath(QStringLiteral("gone/day.lcr"));
    m_platform.prompter.QueueFileName(path);
    ASSERT_THAT(SendsOf([&] { QTest::mouseClick(dlg.StartButton(), Qt::LeftButton); }),
                ElementsAre("[309]20240301.lcr"));
    Feed({"[309]2000002", "[309]3first"});
    // The folder goes while the lines arrive: the last one cannot be put in place.
    ASSERT_TRUE(QDir(m_target.filePath(QStringLiteral("gone"))).removeRecursively());
    Feed({"[309]3second", "[309]3late"});
    EXPECT_THAT(Boxes(), ElementsAre(QStringLiteral("无法保存文件") + path));
    EXPECT_TRUE(dlg.StartButton()->isEnabled());
    EXPECT_EQ(dlg.Progress()->value(), 0);
    EXPECT_FALSE(dlg.Download().Running());
    EXPECT_THAT(FilesIn(m_target.path()), IsEmpty());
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
