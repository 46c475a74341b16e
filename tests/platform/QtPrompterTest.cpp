// The real message box behind Prompter: what it shows, and which answer each button gives; the
// real file dialog: the path it answers and the sizes and dates it lists in Chinese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/QtPrompter.h"

namespace {

// Copied out of the box while it is still open, so the checks can run after ShowMessage has
// returned. A found that stays false tells a box that never appeared from one showing default
// values.
struct Seen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    bool found = false;
};

// Presses `button` (or closes the box when it is NoButton) once the box runs its loop.
PromptAnswer Answer(PromptButtons buttons, QMessageBox::StandardButton button, Seen& seen,
                    const QString& text = QStringLiteral("请确认"),
                    PromptIcon icon = PromptIcon::Warning) {
    // Armed before ShowMessage, which blocks until the box is answered; the zero-delay shot then
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // Filled by position, so this order must match the fields of Seen.
        seen = {box->windowTitle(), box->text(), box->icon(), box->textFormat(), true};
        // NoButton stands for closing the box without a click. Otherwise button() returns null for
        // a button the box does not have, so a case may only press one that its PromptButtons
        // value shows.
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
    QtPrompter prompter;
    return prompter.ShowMessage(nullptr, text, QStringLiteral("Vorel客户端"), icon, buttons);
}

TEST(QtPrompter, EachButtonGivesItsAnswer) {
    struct Case {
        PromptButtons buttons;
        QMessageBox::StandardButton press;
        PromptAnswer expected;
    };
    // The last two rows fix the answer for a closed box: No where the set has no Cancel, Cancel
    // where it has one.
    const Case cases[] = {
        {PromptButtons::Ok, QMessageBox::Ok, PromptAnswer::Ok},
        {PromptButtons::OkCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::YesNo, QMessageBox::Yes, PromptAnswer::Yes},
        {PromptButtons::YesNo, QMessageBox::No, PromptAnswer::No},
        {PromptButtons::YesNoCancel, QMessageBox::Cancel, PromptAnswer::Cancel},
        {PromptButtons::RetryCancel, QMessageBox::Retry, PromptAnswer::Retry},
        // Closed without a button.
        {PromptButtons::YesNo, QMessageBox::NoButton, PromptAnswer::No},
        {PromptButtons::RetryCancel, QMessageBox::NoButton, PromptAnswer::Cancel},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a box found earlier cannot hide one that is missing now.
        Seen seen;
        EXPECT_EQ(Answer(c.buttons, c.press, seen), c.expected) << int(c.buttons) << " " << c.press;
        EXPECT_TRUE(seen.found);
    }
}

TEST(QtPrompter, ShowsCaptionIconAndTextAsPlainText) {
    Seen seen;
    const QString markup = QStringLiteral("<b>来自服务器</b>");
    Answer(PromptButtons::Ok, QMessageBox::Ok, seen, markup, PromptIcon::Information);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, QStringLiteral("Vorel客户端"));
    EXPECT_EQ(seen.text, markup);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    // text() returns the tags unchanged under any format, so only this check shows that they are
    // displayed literally rather than rendered as bold.
    EXPECT_EQ(seen.format, Qt::PlainText);
}

// Qt's own file dialog lists sizes, types and dates in the client's language whatever the system's
// locale, and answers the chosen path as the static dialogs did.
TEST(QtPrompter, TheFileDialogListsSizesTypesAndDatesInChinese) {
    // A native dialog would have no Qt widgets to look up below. The attribute is application-wide
    // and stays set after this test.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& [name, bytes] : {std::pair{"game.sgf", 3000}, std::pair{"small.sgf", 500}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    const QFileInfo info(dir.filePath(QStringLiteral("game.sgf")));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QString size, small, type, date;
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // treeView and fileNameEdit are object names inside Qt's own dialog, so these lookups
        // depend on the Qt version keeping them.
        auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        // The file model fills in its rows asynchronously, so the wait keeps events running until
        // both files are listed.
        listed = QTest::qWaitFor(
            [&] { return details->model()->rowCount(details->rootIndex()) == 2; }, 5000);
        // After a timeout the rows are skipped but the dialog is still accepted below, so the test
        // fails on listed instead of hanging.
        for (int i = 0; listed && i < 2; ++i) {
            const QModelIndex row = details->model()->index(i, 0, details->rootIndex());
            // Rows are told apart by name, so the sort order does not matter.
            const bool game = row.data().toString() == QStringLiteral("game.sgf");
            (game ? size : small) = row.siblingAtColumn(1).data().toString();
            if (game) type = row.siblingAtColumn(2).data().toString();
            if (game) date = row.siblingAtColumn(3).data().toString();
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(info.filePath());
        // Queued, so the dialog closes only after this callback has returned.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    QtPrompter prompter;
    EXPECT_EQ(prompter.GetOpenFileName(nullptr, QString(), dir.path() + QStringLiteral("/"),
                                       QStringLiteral("SGF文件 (*.sgf)")),
              info.filePath());
    ASSERT_TRUE(listed);
    // 3000 / 1024 = 2.9297, listed as 2.93 KB; 500 is below 1024 and stays in bytes.
    EXPECT_EQ(size, QStringLiteral("2.93 KB"));
    EXPECT_EQ(small, QStringLiteral("500 字节"));
    EXPECT_EQ(type, QStringLiteral("SGF 文件"));
    // Formatted with an explicit Chinese locale, so the expected text does not follow the
    // machine's locale.
    EXPECT_EQ(date, chinese.toString(info.lastModified(), QLocale::ShortFormat));
}

}  // namespace
