// QMessageBox and QFileDialog behind the Prompter seam.
#include "platform/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// The switch has no default label, so a compiler can warn when PromptIcon gains a value that is
// not mapped here.
QMessageBox::Icon ToBoxIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::None:
            return QMessageBox::NoIcon;
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::Error:
            return QMessageBox::Critical;
    }
    // Reached only by a value outside the listed ones, which still gets a visible icon.
    return QMessageBox::Warning;
}

// The set chosen here decides which results exec() can return in ShowMessage, so a new button
// needs a case in both places.
QMessageBox::StandardButtons ToBoxButtons(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return QMessageBox::Ok;
        case PromptButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case PromptButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case PromptButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case PromptButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

}  // namespace

PromptAnswer QtPrompter::ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                                     PromptIcon icon, PromptButtons buttons) {
    QMessageBox box(ToBoxIcon(icon), caption, text, ToBoxButtons(buttons), parent);
    // Text from the server or a file must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    // Escape on a Yes/No box answers No, as the system box does.
    if (buttons == PromptButtons::YesNo) box.setEscapeButton(QMessageBox::No);
    // exec() blocks in a nested event loop, so timers and other events still run while the box is
    // open. Cancel has no case of its own and leaves through the default.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return PromptAnswer::Ok;
        case QMessageBox::Yes:
            return PromptAnswer::Yes;
        case QMessageBox::No:
            return PromptAnswer::No;
        case QMessageBox::Retry:
            return PromptAnswer::Retry;
        default:
            break;
    }
    // Closed without a button: what the box's escape would have answered.
    if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
    if (buttons == PromptButtons::YesNo) return PromptAnswer::No;
    // OkCancel, YesNoCancel and RetryCancel end here, both for the Cancel button and for a box
    // closed without one. YesNoCancel thus answers Cancel on closing, where YesNo answers No.
    return PromptAnswer::Cancel;
}

// Blocks until the dialog closes. A cancelled dialog gives a null string, so callers test for an
// empty path before opening anything.
QString QtPrompter::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

// As with opening, an empty result means cancelled. Qt's dialog asks by default before an existing
// file is chosen, so the caller need not ask again.
QString QtPrompter::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}
