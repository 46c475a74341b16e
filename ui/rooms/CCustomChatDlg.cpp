// The custom chat command dialog: a label naming the shortcut and one line for the phrase.
#include "ui/rooms/CCustomChatDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("自定义聊天命令");
// %1 takes the slot's digit, so digit 3 names the shortcut /u3.
const QString kLabel = QStringLiteral("请输入自定义聊天命令 (快捷方式/u%1):");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
}  // namespace

// Only collects text and stores nothing itself. Accept and reject differ just in the dialog's
// result, so a caller has to check that before it uses Phrase().
CCustomChatDlg::CCustomChatDlg(int digit, QWidget* parent)
    : QDialog(parent), m_label(new QLabel(kLabel.arg(digit), this)), m_phrase(new QLineEdit(this)) {
    setWindowTitle(kCaption);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(kOk, QDialogButtonBox::AcceptRole);
    // As the default button, it is pressed by Enter typed in the phrase line.
    m_ok->setDefault(true);
    buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_phrase);
    layout->addWidget(buttons);
}

// The text exactly as typed, neither trimmed nor checked, so it can be empty.
QString CCustomChatDlg::Phrase() const { return m_phrase->text(); }
