// QMessageBox and QFileDialog behind the Prompter seam.
#include "platform/QtPrompter.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QMessageBox>
#include <iterator>

namespace {

// The sizes, types and dates of Qt's own file dialog follow the system's locale, which on a
// machine set up in English leaves them English beside the Chinese of everything else: they are
// told in the client's language here. (A native dialog has none of this; it speaks the system's.)
class ChineseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1, kTypeColumn = 2, kDateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < kSizeColumn ||
            index.column() > kDateColumn)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        if (index.column() == kDateColumn)
            return chinese.toString(info.lastModified(), QLocale::ShortFormat);
        if (index.column() == kTypeColumn) {
            if (info.isDir()) return kFolderText;
            return info.suffix().isEmpty() ? kFileText
                                           : kTypedFileText.arg(info.suffix().toUpper());
        }
        if (info.isDir()) return QString();
        // As the system's own Chinese file windows write them: "500 字节", "2.93 KB".
        if (info.size() < 1024) return kBytesText.arg(info.size());
        double value = double(info.size());
        int unit = -1;
        while (value >= 1024.0 && unit + 1 < int(std::size(kUnits))) {
            value /= 1024.0;
            ++unit;
        }
        return chinese.toString(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
    }

private:
    static inline const QString kBytesText = QStringLiteral("%1 字节");
    static inline const QString kFolderText = QStringLiteral("文件夹");
    static inline const QString kFileText = QStringLiteral("文件");
    static inline const QString kTypedFileText = QStringLiteral("%1 文件");
    static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB"};
};

QString RunFileDialog(QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Only Qt's own dialog takes a proxy; a native one ignores it.
    dialog.setProxyModel(new ChineseFileDetails(&dialog));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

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

QString QtPrompter::GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
    return RunFileDialog(parent, caption, dir, filter, QFileDialog::AcceptOpen);
}

QString QtPrompter::GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) {
    return RunFileDialog(parent, caption, dir, filter, QFileDialog::AcceptSave);
}
