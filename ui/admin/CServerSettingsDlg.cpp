// Server settings dialog.
#include "ui/admin/CServerSettingsDlg.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/admin/AdminRules.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/io/GbkCodec.h"

// Lets an administrator edit the system message, the teacher password and the open state of the
// seminar rooms, without sending anything itself. The caller reads the results through the getters
// after OK. The room list and the two radio buttons work as a pair: clicking a row shows its state
// on the buttons, and clicking a button writes the state into the selected row and into m_mask.
// m_initialMask keeps the starting value, so a change can be told by comparing the two.
const QString CServerSettingsDlg::kCaption = QStringLiteral("服务器设置");
const QString CServerSettingsDlg::kPublicText = QStringLiteral("公众");
const QString CServerSettingsDlg::kRegisteredText = QStringLiteral("注册用户");
const QString CServerSettingsDlg::kPasswordMismatchText = QStringLiteral("两次输入的密码不一致。");
const QString CServerSettingsDlg::kTeacherPasswordNote = QStringLiteral(
    "设置后，所有教师帐号都只能用这个密码登录，原来的密码不再有效；已在线的教师断线重连时也要输入新密码。");

namespace {
const QString kMessageLabel = QStringLiteral("系统消息：");
const QString kPasswordLabel = QStringLiteral("五子教师密码：");
const QString kPasswordCheckLabel = QStringLiteral("五子教师密码验证：");
const QString kGroupTitle = QStringLiteral("研讨室开放状态");
const QString kRoomColumn = QStringLiteral("研讨室");
const QString kStateColumn = QStringLiteral("开放状态");
const QString kRegisteredOnlyText = QStringLiteral("仅对注册用户开放");
const QString kOpenToPublicText = QStringLiteral("对公众开放");
const QString kOkText = QStringLiteral("确定");
const QString kCancelText = QStringLiteral("取消");
}  // namespace

CServerSettingsDlg::CServerSettingsDlg(int mask, const std::array<QString, 11>& numerals,
                                       Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_initialMask(mask), m_mask(mask) {
    setWindowTitle(kCaption);

    m_message = new QPlainTextEdit(this);
    // Tab moves on to the password field instead of putting a tab character into the message.
    m_message->setTabChangesFocus(true);
    m_message->setFixedHeight(72);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordCheck = new QLineEdit(this);
    m_passwordCheck->setEchoMode(QLineEdit::Password);

    m_rooms = new QTreeWidget(this);
    m_rooms->setRootIsDecorated(false);
    m_rooms->setSelectionMode(QAbstractItemView::SingleSelection);
    m_rooms->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rooms->setHeaderLabels({kRoomColumn, kStateColumn});
    m_rooms->header()->setStretchLastSection(false);
    // Rooms 1 to 10 get a row and numerals[0] is skipped, so room k sits in row k - 1. OnChoice
    // relies on this offset, and sorting or adding rows would break it.
    for (int k = 1; k <= 10; ++k) {
        auto* row = new QTreeWidgetItem(m_rooms);
        row->setText(0, numerals[static_cast<std::size_t>(k)]);
        // The text in this column is also read back: OnRowClicked compares it to find the row's
        // state, so the same two constants must be used wherever it is set.
        row->setText(1, AdminRules::IsRoomPublic(mask, k) ? kPublicText : kRegisteredText);
    }
    m_choices[0] = new QRadioButton(kRegisteredOnlyText, this);
    m_choices[1] = new QRadioButton(kOpenToPublicText, this);
    // No choice is checked until a row says which.
    auto* group = new QButtonGroup(this);
    // The group is exclusive, so checking one button unchecks the other. The ids match the values
    // OnChoice takes: 0 for registered users, 1 for the public.
    group->addButton(m_choices[0], 0);
    group->addButton(m_choices[1], 1);

    m_ok = new QPushButton(kOkText, this);
    // Enter in a password field presses OK, while in the message field it starts a new line.
    // Cancel gives up autoDefault so that it does not take over Enter when it has the focus.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(kCancelText, this);
    m_cancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(kMessageLabel, m_message);
    form->addRow(kPasswordLabel, m_password);
    form->addRow(kPasswordCheckLabel, m_passwordCheck);
    m_passwordNote = new QLabel(kTeacherPasswordNote, this);
    m_passwordNote->setWordWrap(true);
    m_passwordNote->setStyleSheet(QStringLiteral("color: #7f0000;"));
    form->addRow(QString(), m_passwordNote);
    auto* roomBox = new QGroupBox(kGroupTitle, this);
    auto* choices = new QVBoxLayout;
    choices->addWidget(m_choices[0]);
    choices->addWidget(m_choices[1]);
    choices->addStretch(1);
    auto* roomLayout = new QHBoxLayout(roomBox);
    roomLayout->addWidget(m_rooms, 1);
    roomLayout->addLayout(choices);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(roomBox, 1);
    layout->addLayout(buttons);
    resize(440, 460);

    // One click activates a row.
    connect(m_rooms, &QTreeWidget::itemClicked, this, &CServerSettingsDlg::OnRowClicked);
    // clicked is not emitted by setChecked, so when OnRowClicked sets a button to show a row's
    // state, no change is written back to the mask.
    connect(m_choices[0], &QRadioButton::clicked, this, [this] { OnChoice(0); });
    connect(m_choices[1], &QRadioButton::clicked, this, [this] { OnChoice(1); });
    connect(m_ok, &QPushButton::clicked, this, &CServerSettingsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CServerSettingsDlg::reject);
}

// Lines of the message are separated by "\n", as toPlainText gives them. An untouched field gives
// an empty string, which means there is no message to send.
std::string CServerSettingsDlg::SystemMessage() const {
    return GbkCodec::EncodeLossy(m_message->toPlainText());
}

// Reads the first field alone, so the value is confirmed only once accept has let the dialog
// close.
std::string CServerSettingsDlg::TeacherPassword() const {
    return GbkCodec::EncodeLossy(m_password->text());
}

void CServerSettingsDlg::OnRowClicked() {
    const QList<QTreeWidgetItem*> selected = m_rooms->selectedItems();
    if (selected.isEmpty()) return;
    const int choice = selected.front()->text(1) == kRegisteredText ? 0 : 1;
    m_choices[static_cast<std::size_t>(choice)]->setChecked(true);
}

void CServerSettingsDlg::OnChoice(int choice) {
    const QList<QTreeWidgetItem*> selected = m_rooms->selectedItems();
    // Without a selected row there is no room to change, so neither the list nor the mask is
    // touched.
    if (selected.isEmpty()) return;
    QTreeWidgetItem* row = selected.front();
    // Row 0 is room 1 and row 9 is room 10.
    const int room = m_rooms->indexOfTopLevelItem(row) + 1;
    const bool open = choice == 1;
    row->setText(1, open ? kPublicText : kRegisteredText);
    // Bit k stands for room k: from a mask of 0, opening room 3 gives 8, and closing it again
    // gives 0. A room switched back and forth thus leaves the mask equal to the initial one.
    m_mask = AdminRules::WithRoomPublic(m_mask, room, open);
}

void CServerSettingsDlg::accept() {
    // A password that does not match its confirmation is not silently dropped: the user is told
    // and may correct it with everything else still as typed.
    if (m_password->text() != m_passwordCheck->text()) {
        // Without a prompter the dialog still refuses to close, and just the focus moves to the
        // password field.
        if (m_prompter)
            m_prompter->ShowMessage(this, kPasswordMismatchText, kBoxCaption, PromptIcon::Warning,
                                    PromptButtons::Ok);
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

void CServerSettingsDlg::SizeColumns() {
    const int w = m_rooms->viewport()->width();
    // Multiplying before dividing keeps the integer arithmetic from yielding 0. A viewport 300
    // wide gives columns of 120 and 134, which leaves 46 free at the right.
    m_rooms->setColumnWidth(0, w * 40 / 100);
    m_rooms->setColumnWidth(1, w * 45 / 100 - 1);
}

void CServerSettingsDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    SizeColumns();
}

// The widths come from the viewport, whose size before the first show need not be the final one,
// so they are worked out again here.
void CServerSettingsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SizeColumns();
}
