// Board mark dialog.
#include "ui/board/CBoardMarkDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Lets the user pick one letter from a combo box that holds a blank followed by A to Z. The item
// index doubles as the letter's number, and the constructor, SetIndex() and Letter() all convert
// through it.
const QString kCaption = QStringLiteral("棋盘标记");
const QString kPrompt =
    QStringLiteral("请选择标记符号(仅限大写英文字母A-Z。选择空白将删除标记):");
const QString kOk = QStringLiteral("确定");
const QString kCancel = QStringLiteral("取消");
}  // namespace

CBoardMarkDlg::CBoardMarkDlg(char preselected, QWidget* parent)
    : QDialog(parent), m_letters(new QComboBox(this)) {
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(kPrompt, this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    m_letters->addItem(QStringLiteral(" "));
    for (char c = 'A'; c <= 'Z'; ++c) m_letters->addItem(QString(QChar(c)));
    layout->addWidget(m_letters);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(kOk, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(kCancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Works on the character code: 'A' is 65 and gives 1, 'H' is 72 and gives 8, while a
    // lower-case 'h' is out of range and gives the blank.
    SetIndex(preselected >= 'A' && preselected <= 'Z' ? preselected - 64 : 0);
}

int CBoardMarkDlg::Index() const { return m_letters->currentIndex(); }

void CBoardMarkDlg::SetIndex(int index) {
    m_letters->setCurrentIndex(index >= 0 && index <= 26 ? index : 0);
}

char CBoardMarkDlg::Letter() const {
    const int n = Index();
    // An index of -1, which a combo box reports when nothing is selected, also reads as the blank.
    return n >= 1 && n <= 26 ? static_cast<char>('A' + n - 1) : ' ';
}
