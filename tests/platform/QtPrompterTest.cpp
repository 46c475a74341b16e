// The real message box behind Prompter: what it shows, and which answer each button gives.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/QtPrompter.h"

namespace {

// Copied while the box is open, so a test can compare it after ShowMessage has returned. `found`
// stays false when no message box was the active modal widget as the timer fired.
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
    // Must be queued before ShowMessage, which does not return until the box is answered; the
    // zero-delay timer then fires from the box's own event loop.
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {box->windowTitle(), box->text(), box->icon(), box->textFormat(), true};
        // NoButton has no button object to look up, so it is handled apart by rejecting the
        // dialog.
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
    // The last two rows show that a rejected box gives the declining answer of its own set: No
    // where there is no Cancel button, Cancel for RetryCancel.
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
        // A fresh record for each case, so `found` from an earlier box cannot hide one that did
        // not open.
        Seen seen;
        EXPECT_EQ(Answer(c.buttons, c.press, seen), c.expected) << int(c.buttons) << " " << c.press;
        EXPECT_TRUE(seen.found);
    }
}

TEST(QtPrompter, ShowsCaptionIconAndTextAsPlainText) {
    Seen seen;
    // Under Qt::AutoText these tags would be taken as rich text and vanish into bold type; with
    // Qt::PlainText the user sees them literally.
    const QString markup = QStringLiteral("<b>来自服务器</b>");
    Answer(PromptButtons::Ok, QMessageBox::Ok, seen, markup, PromptIcon::Information);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, QStringLiteral("Vorel客户端"));
    EXPECT_EQ(seen.text, markup);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.format, Qt::PlainText);
}

}  // namespace
