/*
 * Asks for the server, account and password of a login, or for a guest login. Each value exists
 * twice, in a member and in its widget, and UpdateData copies all of them one way or the other.
 * Code that changes a member must call UpdateData(false) before the change shows. Accepting reads
 * the widgets into the members before the dialog closes; cancelling closes it without reading
 * them.
 */
#include "link/CLoginDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/AppSettings.h"

const QString CLoginDlg::kCaption = QStringLiteral("登录Vorel服务器");
const QString CLoginDlg::kGuestName = QStringLiteral("Guest");
const QString CLoginDlg::kRunOnlyNote =
    QStringLiteral("本机没有可用的密码库，密码只在本次运行中保存。");

namespace {
// The combo box's one list entry: the default host on the service's usual port.
constexpr int kListedServerPort = 805;
}  // namespace

CLoginDlg::CLoginDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/app/login_banner.png")));
    picture->setAlignment(Qt::AlignCenter);

    m_serverBox = new QComboBox(this);
    m_serverBox->setEditable(true);
    m_serverBox->addItem(kDefaultServerHost + QLatin1Char(':') +
                         QString::number(kListedServerPort));
    // A typed server stays in the edit field only and does not join the list.
    m_serverBox->setInsertPolicy(QComboBox::NoInsert);
    m_userNameEdit = new QLineEdit(this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_guestBox = new QCheckBox(QStringLiteral("过客登录"), this);
    m_savePasswordBox = new QCheckBox(QStringLiteral("保存密码"), this);
    m_note = new QLabel(kRunOnlyNote, this);
    m_note->setWordWrap(true);
    m_note->hide();
    m_ok = new QPushButton(QStringLiteral("登录"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_ok->setDefault(true);
    // Otherwise the button would become the default on getting the focus, and Enter elsewhere in
    // the dialog could cancel.
    m_cancel->setAutoDefault(false);

    // clicked, unlike toggled, is not emitted by setChecked, so the write-back in
    // UpdateData(false) does not run OnGuestClicked again.
    connect(m_guestBox, &QCheckBox::clicked, this, &CLoginDlg::OnGuestClicked);
    connect(m_ok, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("服务器:"), m_serverBox);
    form->addRow(QStringLiteral("用户名:"), m_userNameEdit);
    form->addRow(QStringLiteral("密　码:"), m_passwordEdit);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_guestBox);
    boxes->addWidget(m_savePasswordBox);
    boxes->addStretch(1);
    form->addRow(QString(), boxes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(form);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it grows and shrinks as the note is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_serverBox->setMinimumWidth(220);
}

void CLoginDlg::ShowRunOnlyNote(bool show) { m_note->setVisible(show); }

void CLoginDlg::FocusPassword() {
    if (!m_passwordEdit->isEnabled()) return;
    m_passwordEdit->setFocus();
    m_passwordEdit->selectAll();
}

void CLoginDlg::ShowGuestState() {
    const bool guest = m_guestBox->isChecked();
    m_userNameEdit->setReadOnly(guest);
    m_passwordEdit->setReadOnly(guest);
    m_userNameEdit->setEnabled(!guest);
    m_passwordEdit->setEnabled(!guest);
}

void CLoginDlg::OfferStoredPassword(const QString& account, const QString& password) {
    // The password is filled in only for the account now in the name field and only while the
    // password field is empty, so a late offer cannot overwrite typing or land on another name.
    if (password.isEmpty() || m_guestBox->isChecked() || !m_savePasswordBox->isChecked()) return;
    if (m_userNameEdit->text() != account || !m_passwordEdit->text().isEmpty()) return;
    m_passwordEdit->setText(password);
}

void CLoginDlg::UpdateData(bool save) {
    if (save) {
        m_server = m_serverBox->currentText();
        m_userName = m_userNameEdit->text();
        m_password = m_passwordEdit->text();
        m_guest = m_guestBox->isChecked();
        m_savePassword = m_savePasswordBox->isChecked();
    } else {
        m_serverBox->setEditText(m_server);
        m_userNameEdit->setText(m_userName);
        m_passwordEdit->setText(m_password);
        m_guestBox->setChecked(m_guest);
        m_savePasswordBox->setChecked(m_savePassword);
        // Clears the field alone; m_password keeps its value until the next UpdateData(true).
        if (m_guest) m_passwordEdit->clear();
        ShowGuestState();
    }
}

void CLoginDlg::OnGuestClicked() {
    // Reads all widgets first, or the write-back below would replace a server just typed with the
    // older member value. Unticking the box only enables the fields again; the guest name stays in
    // them.
    UpdateData(true);
    if (m_guest) {
        m_userName = kGuestName;
        m_password.clear();
        m_savePassword = false;
    }
    UpdateData(false);
}

void CLoginDlg::accept() {
    UpdateData(true);
    QDialog::accept();
}
