/*
 * Shows the program's icon, its product text and the board's key help in a dialog that is built
 * entirely in the constructor and closed by its one button through accept().
 */
#include "app/CAboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppPictures.h"
#include "ui/board/BoardTools.h"

const QString CAboutDlg::kCaption = QStringLiteral("关于Vorel客户程序");
const QString CAboutDlg::kProductText = QStringLiteral("Vorel客户程序 2.2 版");
const QString CAboutDlg::kOkText = QStringLiteral("确定");

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(AppPictures::Icon()));
    auto* text = new QLabel(kProductText, this);
    m_keys = new QLabel(BoardTools::kKeysHelp, this);
    m_keys->setWordWrap(true);
    // The wrapped help text has no natural width of its own; fixing it lets the layout work out
    // how many lines, and so what height, the text needs.
    m_keys->setFixedWidth(360);
    m_ok = new QPushButton(kOkText, this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(m_keys);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
