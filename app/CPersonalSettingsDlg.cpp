/*
 * Builds the personal settings dialog in code and carries the switches between the application
 * state and the check boxes. Run is the way through: it copies the application's values into the
 * dialog's members, has UpdateData set the boxes from them, runs the dialog modally and copies the
 * members back. The members are the middle layer, and the boxes reach them only through accept, so
 * the copy back needs no test of how the dialog ended.
 */
#include "app/CPersonalSettingsDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "platform/AppState.h"
#include "platform/RunModal.h"

const QString CPersonalSettingsDlg::kCaption = QStringLiteral("个人设置");

CPersonalSettingsDlg::CPersonalSettingsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    // The dialog offers no context help, so the question-mark button is taken off its title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* soundGroup = new QGroupBox(QStringLiteral("声音效果"), this);
    m_moveSoundBox = new QCheckBox(QStringLiteral("打开落子声音"), soundGroup);
    m_infoSoundBox = new QCheckBox(QStringLiteral("打开系统提示声音"), soundGroup);
    auto* soundLayout = new QVBoxLayout(soundGroup);
    soundLayout->addWidget(m_moveSoundBox);
    soundLayout->addWidget(m_infoSoundBox);

    m_bitmapBoardBox = new QCheckBox(QStringLiteral("显示图形棋盘与棋子"), this);
    m_doNotDisturbBox = new QCheckBox(QStringLiteral("请勿打扰(拒绝私聊)"), this);

    auto* infoGroup = new QGroupBox(QStringLiteral("信息显示"), this);
    m_showNumberBox = new QCheckBox(QStringLiteral("显示棋子编号"), infoGroup);
    m_showForbiddenBox = new QCheckBox(QStringLiteral("显示禁手点"), infoGroup);
    m_showMoveInfoBox = new QCheckBox(QStringLiteral("显示落子信息"), infoGroup);
    m_showEnterExitBox = new QCheckBox(QStringLiteral("显示学生进出教室信息"), infoGroup);
    m_chatTimesBox = new QCheckBox(QStringLiteral("聊天内容前显示时间"), infoGroup);
    auto* infoLayout = new QVBoxLayout(infoGroup);
    infoLayout->addWidget(m_showNumberBox);
    infoLayout->addWidget(m_showForbiddenBox);
    infoLayout->addWidget(m_showMoveInfoBox);
    infoLayout->addWidget(m_showEnterExitBox);
    infoLayout->addWidget(m_chatTimesBox);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    // Enter presses OK while no other button has the focus.
    m_ok->setDefault(true);
    // OK goes to this class's own accept, which reads the boxes first; cancel goes straight to the
    // base class and leaves the members as they were.
    connect(m_ok, &QPushButton::clicked, this, &CPersonalSettingsDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // These layouts start without a parent; addLayout hands them over, and the outermost one
    // belongs to the dialog.
    auto* left = new QVBoxLayout;
    left->addWidget(soundGroup);
    left->addWidget(m_bitmapBoardBox);
    left->addWidget(m_doNotDisturbBox);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(infoGroup);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// One table serves both directions, so a box cannot be loaded from one member and saved into
// another.
void CPersonalSettingsDlg::UpdateData(bool save) {
    struct Binding {
        QCheckBox* box;
        bool* value;
    };
    // A further setting needs a row here and one in ValuesAndMembers, whose array size must grow
    // with it.
    const Binding bindings[] = {
        {m_moveSoundBox, &m_moveSound},       {m_infoSoundBox, &m_infoSound},
        {m_bitmapBoardBox, &m_bitmapBoard},   {m_doNotDisturbBox, &m_doNotDisturb},
        {m_showNumberBox, &m_showNumber},     {m_showForbiddenBox, &m_showForbidden},
        {m_showMoveInfoBox, &m_showMoveInfo}, {m_showEnterExitBox, &m_showEnterExit},
        {m_chatTimesBox, &m_chatTimes},
    };
    for (const Binding& b : bindings) {
        if (save)
            *b.value = b.box->isChecked();
        else
            b.box->setChecked(*b.value);
    }
}

void CPersonalSettingsDlg::accept() {
    // The boxes must be read before the base class ends the dialog, because Run takes the members
    // as soon as RunModal returns.
    UpdateData(true);
    QDialog::accept();
}

namespace {

// Each application value beside the dialog member that edits it.
std::array<std::pair<bool*, bool*>, 9> ValuesAndMembers(AppState& app, CPersonalSettingsDlg& dlg) {
    // Do-not-disturb lies directly in the application state, the other values in its settings; the
    // pairs hide that difference from Run. They are bare pointers, valid only while both objects
    // live.
    AppSettings& s = app.settings;
    return {{
        {&s.moveSound, &dlg.m_moveSound},
        {&s.infoSound, &dlg.m_infoSound},
        {&s.bitmapBoard, &dlg.m_bitmapBoard},
        {&app.doNotDisturb, &dlg.m_doNotDisturb},
        {&s.showNumber, &dlg.m_showNumber},
        {&s.showForbidden, &dlg.m_showForbidden},
        {&s.showMoveInfo, &dlg.m_showMoveInfo},
        {&s.showEnterExit, &dlg.m_showEnterExit},
        {&s.chatTimes, &dlg.m_chatTimes},
    }};
}

}  // namespace

bool CPersonalSettingsDlg::Run(AppState& app, QWidget* parent) {
    CPersonalSettingsDlg dlg(parent);
    const auto values = ValuesAndMembers(app, dlg);
    for (const auto& [value, member] : values) *member = *value;
    // The boxes show the members when the dialog opens.
    dlg.UpdateData(false);
    // Every result other than Accepted counts as a cancel.
    const bool accepted = RunModal(app, dlg) == QDialog::Accepted;
    // After cancel the members still hold what was copied in, so nothing changes.
    for (const auto& [value, member] : values) *value = *member;
    // True tells that the dialog was accepted, even when no box was changed.
    return accepted;
}
