// SGF open and save on real files through the Prompter: ".sgf" added, the question before a
// replaced name, refusals and unreadable files told in a box, the dialogs' filter and start; and
// screenshots of the real dialogs in Chinese.
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/QtPrompter.h"
#include "platform/QtTranslations.h"
#include "tests/support/FakePrompter.h"
#include "ui/board/SgfFiles.h"

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

MoveList TwoMoves() {
    MoveList list;
    list.AppendAtCurrent({8, 8, 0});
    list.AppendAtCurrent({9, 7, 1});
    return list;
}

class SgfFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Folder() const { return m_dir.path() + QDir::separator(); }
    // The path the save command settles on, nullopt when it was left.
    std::optional<QString> AskSave() {
        return SgfFiles::AskSavePath(m_prompter, nullptr, Folder());
    }

    QTemporaryDir m_dir;
    FakePrompter m_prompter;
};

TEST_F(SgfFilesTest, SaveWritesTheWriterBytesUnderANameEndingInSgf) {
    m_prompter.QueueFileName(Path("对局"));
    const std::optional<QString> path = AskSave();
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, Path("对局.sgf"));
    ASSERT_TRUE(SgfFiles::WriteGame(m_prompter, nullptr, *path, TwoMoves(), {2024, 3, 5}));
    const std::string written = WriteSgf(TwoMoves(), {2024, 3, 5});
    EXPECT_EQ(Bytes(*path), QByteArray(written.data(), static_cast<qsizetype>(written.size())));
    const FakePrompter::Record& dialog = m_prompter.Records().front();
    EXPECT_EQ(dialog.kind, FakePrompter::Kind::SaveFile);
    EXPECT_EQ(dialog.filter, QStringLiteral("SGF文件 (*.sgf)"));
    EXPECT_EQ(dialog.dir, Folder() + "*.sgf");
    EXPECT_TRUE(m_prompter.Messages().empty());
}

TEST_F(SgfFilesTest, ANameMadeByAddingSgfIsAskedAboutBeforeItIsReplaced) {
    Write(Path("game.sgf"), "old");
    // No: back to the dialog, where the user picks another name.
    m_prompter.QueueFileName(Path("game"));
    m_prompter.QueueAnswer(PromptAnswer::No);
    m_prompter.QueueFileName(Path("other"));
    EXPECT_EQ(AskSave(), Path("other.sgf"));
    ASSERT_EQ(m_prompter.Messages().size(), 1u);
    EXPECT_EQ(m_prompter.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(m_prompter.Messages()[0].text.contains(Path("game.sgf")));
    EXPECT_EQ(Bytes(Path("game.sgf")), "old");

    m_prompter.Clear();
    m_prompter.QueueFileName(Path("game"));
    m_prompter.QueueAnswer(PromptAnswer::Yes);
    EXPECT_EQ(AskSave(), Path("game.sgf"));
    // The name chosen as it is was asked about by the dialog itself.
    m_prompter.Clear();
    m_prompter.QueueFileName(Path("game.SGF"));
    EXPECT_EQ(AskSave(), Path("game.SGF"));
    EXPECT_TRUE(m_prompter.Messages().empty());
    // Cancelled.
    EXPECT_EQ(AskSave(), std::nullopt);
}

TEST_F(SgfFilesTest, AFailedWriteSaysSoAndLeavesWhatWasThere) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.sgf"));
    EXPECT_FALSE(SgfFiles::WriteGame(m_prompter, nullptr, Path("folder.sgf"), TwoMoves(), {}));
    ASSERT_EQ(m_prompter.Messages().size(), 1u);
    EXPECT_TRUE(m_prompter.Messages()[0].text.contains(Path("folder.sgf")));
    EXPECT_TRUE(QFileInfo(Path("folder.sgf")).isDir());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SgfFilesTest, OpenReadsTheTreeOrSaysWhyNot) {
    Write(Path("good.sgf"), "(;FF[3]SZ[15];B[hh](;W[ig])(;W[aa]))");
    Write(Path("go.sgf"), "(;SZ[19];B[pd])");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("dir.sgf"));
    struct Case {
        QString file;  // empty: cancelled
        std::optional<std::string> load;
        const char* told;  // part of the box's text; nullptr: no box
    };
    const Case cases[] = {
        {Path("good.sgf"), "0020HH1II", nullptr},
        {Path("go.sgf"), std::nullopt, "19 x 19"},
        {Path("dir.sgf"), std::nullopt, "dir.sgf"},
        {Path("missing.sgf"), std::nullopt, "missing.sgf"},
        {QString(), std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        m_prompter.Clear();
        if (!c.file.isEmpty()) m_prompter.QueueFileName(c.file);
        const std::optional<SgfTreeRead> read = SgfFiles::OpenTree(m_prompter, nullptr, Folder());
        EXPECT_EQ(read ? std::optional(read->game.loadString) : std::nullopt, c.load)
            << c.file.toStdString();
        const auto boxes = m_prompter.Messages();
        ASSERT_EQ(boxes.size(), c.told ? 1u : 0u) << c.file.toStdString();
        if (c.told) {
            EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.told)));
        }
        EXPECT_EQ(m_prompter.Records().front().filter, QStringLiteral("SGF文件 (*.sgf)"));
        EXPECT_EQ(m_prompter.Records().front().dir, Folder() + "*.sgf");
    }
}

// Answers the modal dialogs and boxes that open one after another: each step grabs the next one
// into `shot` (when given) and picks `choose` in a file dialog, or presses No or OK in a box, or
// closes the dialog. A file dialog is grabbed once it has listed its folder.
class ModalSteps : public QObject {
public:
    struct Step {
        QString shot;
        QString choose;
    };
    explicit ModalSteps(std::vector<Step> steps) : m_steps(std::move(steps)) {
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(20);
    }
    bool Done() const { return m_next == m_steps.size(); }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || Done()) return;
        m_poll.stop();
        const Step& step = m_steps[m_next++];
        m_last = modal;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog) {
            dialog->resize(640, 420);
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (view) {
                EXPECT_TRUE(QTest::qWaitFor(
                    [view] { return view->model()->rowCount(view->rootIndex()) > 0; }, 5000));
            }
        }
        if (!step.shot.isEmpty()) {
            QTest::qWait(100);  // the paint after the listing: nothing to wait on but the clock
            EXPECT_TRUE(modal->grab().save(step.shot)) << step.shot.toStdString();
        }
        if (dialog && !step.choose.isEmpty()) {
            // Typed as a user types it: the box still holds "*.sgf", which selectFile keeps.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(step.choose);
            }
            // Queued: a dialog that refuses the name opens a box of its own from accept().
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QAbstractButton* no = box->button(QMessageBox::No);
            (no ? no : box->button(QMessageBox::Ok))->click();
        } else {
            modal->close();
        }
        m_poll.start(20);
    }

    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QPointer<QWidget> m_last;  // a new dialog may stand where the last one stood
    QTimer m_poll;
};

// VOREL_ROOM_SHOTS names a folder for a person to look at the dialogs and boxes of 打开 and 保存
// in, with Qt's Chinese texts as the client loads them.
TEST_F(SgfFilesTest, Screenshots) {
    const QString shots = qEnvironmentVariable("VOREL_ROOM_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "set VOREL_ROOM_SHOTS to write screenshots";
    QDir().mkpath(shots);
    const auto translator = InstallQtTranslations(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(translator) << "qt6-translations-l10n is not installed";
    Write(Path("对局.sgf"), "(;SZ[15];B[hh])");
    Write(Path("围棋.sgf"), "(;SZ[19];B[pd])");
    Write(Path("课程.lcr"), "");
    QtPrompter prompter;
    {
        ModalSteps steps({{shots + "/sgf_open_dialog.png", Path("围棋.sgf")},
                          {shots + "/sgf_refused_box.png", {}}});
        EXPECT_FALSE(SgfFiles::OpenTree(prompter, nullptr, Folder()));
        EXPECT_TRUE(steps.Done());
    }
    {
        ModalSteps steps({{shots + "/sgf_save_dialog.png", Path("对局")},
                          {shots + "/sgf_replace_box.png", {}},
                          {{}, {}}});
        EXPECT_EQ(SgfFiles::AskSavePath(prompter, nullptr, Folder()), std::nullopt);
        EXPECT_TRUE(steps.Done());
    }
}

}  // namespace
