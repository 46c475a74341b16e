// New-recording dialog: creator and file path, with the save dialog behind "...".
#include "ui/records/CNewRecordDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Prompter.h"

namespace {
// Collects the creator and the file path for a new recording and lets OK close the dialog only
// when both are filled in and any replacement is agreed. Browse and accept work together through
// m_askedPath: it holds the name the save dialog has already asked about, so accept puts the
// question only for another name. Creator and Path read the edit fields directly, so what the user
// types after browsing counts.
const QString kCaption = QStringLiteral("NewRecord");
const QString kDefaultCreator = QStringLiteral("Author");
const QString kFileName = QStringLiteral("Record.lcr");
const QString kExtension = QStringLiteral(".lcr");
const QString kFilter = QStringLiteral("Vorel课程记录文件 (*.lcr)");
}  // namespace

CNewRecordDlg::CNewRecordDlg(const QString& appFolder, Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_defaultPath(appFolder + kFileName), m_prompter(prompter) {
    setWindowTitle(kCaption);
    m_creator = new QLineEdit(kDefaultCreator, this);
    m_path = new QLineEdit(m_defaultPath, this);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    // Push buttons in a QDialog are auto-default, and a focused one would take Enter away from OK.
    m_browse->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("创建者"), this), 0, 0);
    grid->addWidget(m_creator, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("文件路径"), this), 1, 0);
    grid->addWidget(m_path, 1, 1);
    grid->addWidget(m_browse, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 3);
    m_path->setMinimumWidth(300);

    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString CNewRecordDlg::Creator() const { return m_creator->text(); }
QString CNewRecordDlg::Path() const { return m_path->text(); }

void CNewRecordDlg::Browse() {
    if (!m_prompter) return;
    // The platform dialog hides the read-only box and asks before overwriting.
    QString chosen = m_prompter->GetSaveFileName(this, QString(), m_defaultPath, kFilter);
    if (chosen.isEmpty()) return;
    // The save dialog asked about the name as chosen. "a.lcr" is remembered as asked; "a" becomes
    // "a.lcr", a name it was not asked about, so m_askedPath is cleared and accept asks.
    const bool asked = chosen.endsWith(kExtension);
    if (!asked) chosen += kExtension;
    m_askedPath = asked ? chosen : QString();
    m_path->setText(chosen);
}

void CNewRecordDlg::accept() {
    // An empty field leaves the dialog open without a message.
    if (Creator().isEmpty() || Path().isEmpty()) return;
    // A new recording replaces the file; No keeps the dialog open for another name.
    if (Path() != m_askedPath && m_prompter && !ConfirmReplace(*m_prompter, this, Path())) return;
    QDialog::accept();
}
