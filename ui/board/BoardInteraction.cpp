// Board clicks and buttons: local in analysis mode, requests or record lines otherwise.
#include "ui/board/BoardInteraction.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>

#include "core/board/BoardPanel.h"
#include "core/protocol/ProtocolMessage.h"
#include "platform/Clock.h"
#include "platform/io/GbkCodec.h"
#include "ui/board/BoardTools.h"
#include "ui/board/CBoardMarkDlg.h"
#include "ui/board/CBoardWidget.h"
#include "ui/board/CTreePanel.h"
#include "ui/board/SgfFiles.h"

namespace {

// Captions of the board controls, shared by the three room pages.
const QString kSound = QStringLiteral("声音");
const QString kNumbers = QStringLiteral("编号");
const QString kForbidden = QStringLiteral("禁手");
const QString kBitmap = QStringLiteral("图形棋盘");
const QString kAnalysis = QStringLiteral("打谱分析");
const QString kMoveControl = QStringLiteral("落子控制");
const QString kFirst = QStringLiteral("|<");
const QString kBack = QStringLiteral("<");
const QString kForward = QStringLiteral(">");
const QString kLast = QStringLiteral(">|");
const QString kJump = QStringLiteral(">#");
const QString kRefresh = QStringLiteral("刷新");
const QString kOpen = QStringLiteral("打开");
const QString kSave = QStringLiteral("保存");
const QString kClear = QStringLiteral("清除");

// Upper limit both of the spin box and of the values JumpFieldChanged and ReadJumpField store in
// the panel.
constexpr int kJumpFieldMax = 225;
constexpr std::uint32_t kBoardLineRgb = 0x0000A0;

// Controls may be null, such as the refresh button on a page created without it, so a missing one
// is skipped.
void Enable(QWidget* w, bool on) {
    if (w) w->setEnabled(on);
}

}  // namespace

// Works in two steps: first whether this user may drive the board at all (`drive`), then which
// buttons make sense for the position in the active list. It reads its arguments and changes
// nothing, so SaveSgf can also use the result as a permission check.
BoardButtonStates ComputeBoardButtons(const BoardPanel& panel, BoardPageKind kind,
                                      const BoardActor& actor) {
    const MoveList& list = panel.ActiveList();
    const int total = list.m_total;
    const int current = list.m_current;

    // Stays false unless a case below grants it. Saving and refreshing do not depend on it, so a
    // user who may only watch can still save.
    bool drive = false;
    if (panel.Analysis()) {
        // The analysis copy may be driven on each page, except by a user who is recording in the
        // recording room.
        drive = !(kind == BoardPageKind::RecordingRoom && actor.recording);
    } else {
        switch (kind) {
            case BoardPageKind::Classroom:
                // The shared board moves only by the server's answer.
                drive = actor.loggedIn && actor.mayUseBoard;
                break;
            case BoardPageKind::RecordingRoom:
                drive = actor.recording;
                break;
            case BoardPageKind::StudyRoom:
                drive = false;
                break;
        }
    }

    BoardButtonStates s;
    // Tests for "not already at move 1", not for "beyond move 1": with 5 moves and current 0,
    // First is on while Back is off. With 5 moves and current 5, Forward and Last are off.
    s.first = drive && total > 0 && current != 1;
    s.last = drive && total > 0 && current != total;
    s.back = drive && total > 0 && current >= 2;
    s.forward = drive && total > 0 && current < total;
    // Compares only with the shown move. ListAllows additionally refuses a shared jump beyond the
    // last move, so an enabled button does not guarantee that a press is sent.
    s.jump = drive && total > 0 && current != panel.JumpField();
    s.clear = drive && total > 0;
    s.open = drive;
    s.moveControl = drive;
    // The analysis copy saves its whole tree, whatever position it shows.
    s.save = panel.Analysis() ? panel.AnalysisTree().NodeCount() > 1 : current > 0;
    // Asking for the board again needs a login but no board permission. Press applies the same
    // rule.
    s.refresh = kind == BoardPageKind::Classroom && !panel.Analysis() && actor.loggedIn;
    return s;
}

int ClampJumpValue(int value, int total) {
    // With no moves the only sensible value is 0; clamping to 1 there would fight the field.
    if (total <= 0) return 0;
    // From here total is at least 1, so the result lies in 1..total. With 12 moves, 20 becomes 12,
    // 0 becomes 1 and 7 stays 7.
    if (value > total) return total;
    if (value < 1) return 1;
    return value;
}

// Sends a request and leaves the local board alone. The user name is fetched at each send rather
// than stored, so a changed name takes effect with the next request.
void ServerBoardTarget::PlaceStone(const std::string& moveCode) {
    m_send(ToServer::PlayMove(m_room, moveCode, m_userName()));
}

void ServerBoardTarget::PutMark(const std::string& markRecord) {
    m_send(ToServer::SetMark(m_room, markRecord, m_userName()));
}

// Turns each button into its own request. `jumpTo` is read for Jump alone, so callers may pass any
// number with the other buttons. The request for the board is the one that carries no user name.
void ServerBoardTarget::Navigate(BoardButton button, int jumpTo) {
    const std::string user = m_userName();
    switch (button) {
        case BoardButton::First:
            m_send(ToServer::GoToFirstMove(m_room, user));
            break;
        case BoardButton::Back:
            m_send(ToServer::StepBack(m_room, user));
            break;
        case BoardButton::Forward:
            m_send(ToServer::StepForward(m_room, user));
            break;
        case BoardButton::Last:
            m_send(ToServer::GoToLastMove(m_room, user));
            break;
        case BoardButton::Jump:
            m_send(ToServer::JumpToMove(m_room, jumpTo, user));
            break;
        case BoardButton::Clear:
            m_send(ToServer::ClearBoard(m_room, user));
            break;
        case BoardButton::Refresh:
            m_send(ToServer::RequestBoard(m_room));
            break;
    }
}

// Cuts off the three-character "002" prefix of the load string and sends only the codes after it.
// The string must hold at least three characters, because substr throws when the start lies past
// the end.
void ServerBoardTarget::LoadGame(const std::string& loadString) {
    m_send(ToServer::LoadGame(m_room, m_userName(), std::string_view(loadString).substr(3)));
}

// The page becomes the Qt parent and so the owner of each control; the returned struct holds plain
// pointers that are valid only while the page keeps them alive. Placing them in a layout is left
// to the page.
BoardControls BoardControls::Create(QWidget* page, bool withRefresh) {
    BoardControls c;
    c.sound = new QCheckBox(kSound, page);
    c.numbers = new QCheckBox(kNumbers, page);
    c.forbidden = new QCheckBox(kForbidden, page);
    c.bitmap = new QCheckBox(kBitmap, page);
    c.analysis = new QCheckBox(kAnalysis, page);
    c.moveControl = new QPushButton(kMoveControl, page);
    c.first = new QPushButton(kFirst, page);
    c.back = new QPushButton(kBack, page);
    c.forward = new QPushButton(kForward, page);
    c.last = new QPushButton(kLast, page);
    c.jump = new QPushButton(kJump, page);
    c.jumpField = new QSpinBox(page);
    // Starts at 0, not 1, because 0 is what ClampJumpValue gives for a board without moves.
    c.jumpField->setRange(0, kJumpFieldMax);
    c.jumpField->setSingleStep(1);
    // Opaque: it changes with every move, and its repaint would repaint the board canvas beneath.
    c.jumpField->setAutoFillBackground(true);
    if (withRefresh) c.refresh = new QPushButton(kRefresh, page);
    c.open = new QPushButton(kOpen, page);
    c.save = new QPushButton(kSave, page);
    c.clear = new QPushButton(kClear, page);
    // Inside a dialog, Qt lets Enter press an auto-default button, which could move or clear the
    // board while the user types elsewhere. The list may contain a null refresh button.
    for (QPushButton* b : {c.moveControl, c.first, c.back, c.forward, c.last, c.jump, c.refresh,
                           c.open, c.save, c.clear}) {
        if (b) b->setAutoDefault(false);
    }
    return c;
}

// Works before or after Attach: the pointer is kept for the tools Attach creates later and handed
// on at once if they exist already.
void BoardInteraction::SetPrompter(Prompter* prompter) {
    m_prompter = prompter;
    if (m_tools) m_tools->SetPrompter(prompter);
}

// The panel is held by reference and the target by plain pointer, so both must outlive this
// object. `actor` is called anew for each decision, which lets a login or permission change take
// effect without any notice. Modal dialogs run through exec unless SetModalRunner replaces that.
BoardInteraction::BoardInteraction(BoardPanel& panel, BoardPageKind kind, ActorSource actor,
                                   SharedBoardTarget* target, QObject* parent)
    : QObject(parent),
      m_panel(panel),
      m_kind(kind),
      m_actor(std::move(actor)),
      m_target(target),
      m_runModal([](QDialog& d) { return d.exec(); }) {}

// Call it once per page, since each call adds another set of connections and a second one would
// make a click act twice. The controls are stored first because the handlers and
// ShowDisplaySwitches read them from the member.
void BoardInteraction::Attach(CBoardWidget* canvas, const BoardControls& controls) {
    m_controls = controls;
    if (canvas) {
        connect(canvas, &CBoardWidget::PointClicked, this, &BoardInteraction::LeftClick);
        connect(canvas, &CBoardWidget::RightClicked, this, &BoardInteraction::RightClick);
        // A parent chosen earlier through SetDialogParent wins over the canvas's own parent.
        if (!m_dialogParent) m_dialogParent = canvas->parentWidget();
        // Null when the canvas's parent is not a BoardHost; Say then drops its text.
        m_host = dynamic_cast<BoardHost*>(canvas->parentWidget());
        if (!m_tools) {
            m_tools = new BoardTools(m_panel, *this, canvas, canvas->parentWidget());
            m_tools->SetPrompter(m_prompter);
        }
    }
    const BoardControls& c = m_controls;
    ShowDisplaySwitches();
    // Listens to clicked, not toggled, so only the user's own action reaches the slot. Code can
    // call setChecked to show a state without starting the handler again.
    auto box = [&](QCheckBox* b, auto slot) {
        if (b) connect(b, &QCheckBox::clicked, this, slot);
    };
    box(c.sound, [this] { ReadDisplaySwitches(false); });
    box(c.numbers, [this] { ReadDisplaySwitches(true); });
    box(c.forbidden, [this] { ReadDisplaySwitches(true); });
    box(c.bitmap, [this] { ReadDisplaySwitches(true); });
    box(c.analysis, [this](bool on) { SetAnalysis(on); });

    auto button = [&](QPushButton* b, auto slot) {
        if (b) connect(b, &QPushButton::clicked, this, slot);
    };
    button(c.moveControl, [this] { PressMoveControl(); });
    button(c.first, [this] { Press(BoardButton::First); });
    button(c.back, [this] { Press(BoardButton::Back); });
    button(c.forward, [this] { Press(BoardButton::Forward); });
    button(c.last, [this] { Press(BoardButton::Last); });
    button(c.jump, [this] { Press(BoardButton::Jump); });
    button(c.refresh, [this] { Press(BoardButton::Refresh); });
    button(c.clear, [this] { Press(BoardButton::Clear); });
    button(c.open, [this] { OpenSgf(); });
    button(c.save, [this] { SaveSgf(); });

    if (c.jumpField) {
        {
            const QSignalBlocker block(c.jumpField);
            c.jumpField->setValue(m_panel.JumpField());
        }
        // Correcting the value emits valueChanged once more, and the second pass ends the chain
        // because a clamped value clamps to itself. With 30 moves, typing 50 gives 30, the field
        // is set to 30, and the repeated call returns 30 unchanged.
        connect(c.jumpField, &QSpinBox::valueChanged, this, [this](int value) {
            const int shown = JumpFieldChanged(value);
            if (shown != value) m_controls.jumpField->setValue(shown);
        });
    }
    ApplyButtonStates();
}

// Signals are blocked because JumpFieldChanged would otherwise take the number as typed, possibly
// clamp it and store it in the panel.
void BoardInteraction::ShowJumpNumber(int number) {
    if (!m_controls.jumpField) return;
    const QSignalBlocker block(m_controls.jumpField);
    m_controls.jumpField->setValue(number);
}

// The user's level takes part in this decision together with the page permission, unlike in
// MayLoadSharedGame, which looks at the permission alone.
bool BoardInteraction::MayActOnSharedBoard() const {
    const BoardActor a = m_actor();
    return a.loggedIn && a.level.MayDriveBoard(a.mayUseBoard);
}

// True implies that m_target is not null, and callers dereference the target on the strength of
// that. It does not look at the analysis mode, so callers must test that first.
bool BoardInteraction::SharedActionAllowed() const {
    if (!m_target) return false;
    switch (m_kind) {
        case BoardPageKind::Classroom:
            return MayActOnSharedBoard();
        case BoardPageKind::RecordingRoom:
            return m_actor().recording;
        case BoardPageKind::StudyRoom:
            return false;
    }
    return false;
}

// Looks at the main list, because Press asks only while analysis is off. It spares the target
// requests that would change nothing: at move 10 of 10, Forward and Last are refused.
bool BoardInteraction::ListAllows(BoardButton button) const {
    const MoveList& list = m_panel.MainList();
    const int total = list.m_total;
    const int current = list.m_current;
    switch (button) {
        case BoardButton::First:
            return total > 0 && current != 1;
        case BoardButton::Back:
            return total > 0 && current > 1;
        case BoardButton::Forward:
        case BoardButton::Last:
            return total > 0 && current < total;
        case BoardButton::Jump:
            // The field may hold more than the move count where JumpFieldChanged does not clamp,
            // so with 10 moves a jump to 12 is refused here.
            return total > 0 && m_panel.JumpField() != current && m_panel.JumpField() <= total;
        case BoardButton::Clear:
        case BoardButton::Refresh:
            return true;
    }
    return false;
}

void BoardInteraction::LeftClick(int x, int y, bool ctrl) {
    // Points count from 1 to kBoardSize in both directions; a click outside that range is ignored.
    if (x < 1 || x > kBoardSize || y < 1 || y > kBoardSize) return;
    if (ctrl) {
        PutMark(x, y);
    } else {
        PlaceStone(x, y);
    }
}

void BoardInteraction::PlaceStone(int x, int y) {
    // An occupied point takes no further stone, and the click ends before any permission is asked.
    if (m_panel.ActiveList().IsShownStone(x, y)) return;
    const int mc = m_panel.MoveControlState();
    // The colour comes from the move control, not from the number of moves: the two white states
    // give 1, and the others give 0, black.
    const int colour = (mc == kAlternateWhite || mc == kWhiteOnly) ? 1 : 0;
    const std::string code = MoveCodeOf({x, y, colour});
    if (m_panel.Analysis()) {
        m_panel.AddMove(code);
    } else if (SharedActionAllowed()) {
        m_target->PlaceStone(code);
    }
}

void BoardInteraction::PutMark(int x, int y) {
    if (m_panel.ActiveList().IsShownStone(x, y)) return;
    // A click that could not lead anywhere opens no dialog.
    if (!m_panel.Analysis() && !SharedActionAllowed()) return;

    // Looks for a mark already on this point at the shown move, so that the dialog opens with its
    // letter instead of 'A'.
    const MoveList& before = m_panel.ActiveList();
    char preselected = 'A';
    const std::string probe = MarkRecordOf({before.m_current, x, y, 'A'});
    const std::size_t at = before.FindMark(probe);
    // In a record such as "005HHA" the move number takes offsets 0 to 2, the point 3 and 4, and
    // the letter 5. The length check keeps the read inside the string if the last record is cut
    // short.
    if (at != std::string::npos && at + 5 < before.m_marks.size()) {
        preselected = before.m_marks[at + 5];
    }

    CBoardMarkDlg dialog(preselected, m_dialogParent);
    if (m_runModal(dialog) != QDialog::Accepted) return;

    // Messages may have arrived while the dialog was open: build from the state now.
    const std::string record =
        MarkRecordOf({m_panel.ActiveList().m_current, x, y, dialog.Letter()});
    // Mode and permission are asked again for the same reason: either may have changed while the
    // dialog ran its event loop.
    if (m_panel.Analysis()) {
        m_panel.SetMark(record);
    } else if (SharedActionAllowed()) {
        m_target->PutMark(record);
    }
}

void BoardInteraction::ReadJumpField() {
    if (!m_controls.jumpField) return;
    // Takes over text that was typed but not yet committed, so a jump uses the number the user
    // sees.
    m_controls.jumpField->interpretText();
    m_panel.SetJumpField(std::clamp(m_controls.jumpField->value(), 0, kJumpFieldMax));
}

void BoardInteraction::Press(BoardButton button) {
    // Must come before the split below, since both the analysis jump and the shared one take the
    // number from the panel.
    if (button == BoardButton::Jump) ReadJumpField();
    if (m_panel.Analysis()) {
        switch (button) {
            case BoardButton::First:
                m_panel.GoFirst();
                break;
            case BoardButton::Back:
                m_panel.GoBack();
                break;
            case BoardButton::Forward:
                m_panel.GoForward();
                break;
            case BoardButton::Last:
                m_panel.GoLast();
                break;
            case BoardButton::Jump:
                m_panel.JumpTo(m_panel.JumpField());
                break;
            case BoardButton::Clear:
                m_panel.ClearBoard();
                break;
            case BoardButton::Refresh:
                break;
        }
        return;
    }
    // Handled ahead of SharedActionAllowed, which would refuse a logged-in user who may not use
    // the board.
    if (button == BoardButton::Refresh) {
        if (m_kind == BoardPageKind::Classroom && m_target && m_actor().loggedIn) {
            m_target->Navigate(BoardButton::Refresh, 0);
        }
        return;
    }
    // The permission check comes first and also ensures a target for the next line. A right click
    // arrives here as Back without passing through a button, so the enabled state of the buttons
    // cannot replace these checks.
    if (!SharedActionAllowed() || !ListAllows(button)) return;
    m_target->Navigate(button, m_panel.JumpField());
}

void BoardInteraction::PressMoveControl() {
    // The classroom keeps this default, so there the move control may be cycled without any
    // permission; a stone still has to pass SharedActionAllowed.
    bool allowed = true;
    if (m_kind == BoardPageKind::StudyRoom) allowed = m_panel.Analysis();
    if (m_kind == BoardPageKind::RecordingRoom) allowed = m_panel.Analysis() || m_actor().recording;
    if (allowed) m_panel.CycleMoveControl();
}

// The prompter and the clock are kept as plain pointers and must outlive their use here. With a
// null clock, saved files get the system's date.
void BoardInteraction::SetFiles(Prompter* prompter, const QString& folder, const Clock* clock) {
    SetPrompter(prompter);
    m_folder = folder;
    m_clock = clock;
}

bool BoardInteraction::MayLoadGame() const { return m_panel.Analysis() || MayLoadSharedGame(); }

bool BoardInteraction::MayLoadSharedGame() const {
    if (!m_target) return false;
    switch (m_kind) {
        case BoardPageKind::Classroom: {
            // The permission alone, not the teacher's level: a load replaces the whole game.
            const BoardActor a = m_actor();
            return a.loggedIn && a.mayUseBoard;
        }
        case BoardPageKind::RecordingRoom:
            return m_actor().recording;
        case BoardPageKind::StudyRoom:
            return false;
    }
    return false;
}

void BoardInteraction::Say(const QString& text) {
    // Without a host the line is dropped. The text is converted to GBK lossily, so characters
    // outside that set do not survive unchanged.
    if (m_host)
        m_host->AppendChatPiece({GbkCodec::EncodeLossy(text), kBoardLineRgb, false, false, true});
}

void BoardInteraction::OpenSgf() {
    if (!m_prompter || !MayLoadGame()) return;
    const std::optional<SgfTreeRead> read =
        SgfFiles::OpenTree(*m_prompter, m_dialogParent, m_folder);
    // The dialog may have outlasted the mode or the right it was opened with.
    if (!read || !MayLoadGame()) return;
    // The analysis copy takes the whole tree at once, so the buttons are updated here. The shared
    // board gets only the load string through its target.
    if (m_panel.Analysis()) {
        m_panel.LoadTree(read->tree);
        if (const QString leftOut = SgfFiles::WhatWasLeftOut(*read); !leftOut.isEmpty())
            Say(leftOut);
        ApplyButtonStates();
    } else {
        // The target cannot be null here: with analysis off, MayLoadGame is true only if
        // MayLoadSharedGame found one.
        m_target->LoadGame(read->game.loadString);
        if (const QString behind = SgfFiles::WhatStaysBehind(*read); !behind.isEmpty()) Say(behind);
    }
}

void BoardInteraction::SaveSgf() {
    // Uses the same rule that enables the button, so an empty board is refused before a dialog
    // opens.
    if (!m_prompter || !ButtonStates().save) return;
    const std::optional<QString> path =
        SgfFiles::AskSavePath(*m_prompter, m_dialogParent, m_folder);
    // Messages may have changed the board while the dialog was open: what is shown now is saved.
    if (!path || !ButtonStates().save) return;
    const QDate today = m_clock ? m_clock->Now().date() : QDate::currentDate();
    const SgfDate date{today.year(), today.month(), today.day()};
    if (m_panel.Analysis()) {
        SgfFiles::WriteTree(*m_prompter, m_dialogParent, *path, m_panel.AnalysisTree(), date);
    } else {
        SgfFiles::WriteGame(*m_prompter, m_dialogParent, *path, m_panel.ActiveList(), date);
    }
}

void BoardInteraction::SetAnalysis(bool on) {
    // Set before the early return, so the box is put right even when the mode itself does not
    // change. setChecked emits no clicked signal, so this does not call itself.
    if (m_controls.analysis) m_controls.analysis->setChecked(on);
    if (on == m_panel.Analysis()) return;
    m_panel.ToggleAnalysis(on);
    // Sent after the panel has switched, so listeners already find the new mode.
    emit AnalysisToggled(on);
}

void BoardInteraction::ShowDisplaySwitches() {
    const BoardControls& c = m_controls;
    // setChecked does not emit clicked, so nothing is read back or redrawn here.
    if (c.sound) c.sound->setChecked(m_panel.SoundOn());
    if (c.numbers) c.numbers->setChecked(m_panel.ShowNumbers());
    if (c.forbidden) c.forbidden->setChecked(m_panel.ShowForbidden());
    if (c.bitmap) c.bitmap->setChecked(m_panel.BitmapBoard());
    if (c.analysis) c.analysis->setChecked(m_panel.Analysis());
}

void BoardInteraction::ApplyDisplaySettings(bool numbers, bool forbidden, bool bitmap) {
    // Starts from the panel's current switches so that the sound setting is carried over. The
    // boxes are set after SetSwitches because ShowDisplaySwitches reads them back from the panel.
    BoardSwitches s = m_panel.Switches();
    s.showNumbers = numbers;
    s.showForbidden = forbidden;
    s.bitmapBoard = bitmap;
    m_panel.SetSwitches(s);
    ShowDisplaySwitches();
    m_panel.RedrawBoard();
}

void BoardInteraction::ReadDisplaySwitches(bool redraw) {
    const BoardControls& c = m_controls;
    // A box the page does not have leaves its switch as it was.
    BoardSwitches s = m_panel.Switches();
    if (c.sound) s.soundOn = c.sound->isChecked();
    if (c.numbers) s.showNumbers = c.numbers->isChecked();
    if (c.forbidden) s.showForbidden = c.forbidden->isChecked();
    if (c.bitmap) s.bitmapBoard = c.bitmap->isChecked();
    m_panel.SetSwitches(s);
    if (redraw) m_panel.RedrawBoard();
}

int BoardInteraction::JumpFieldChanged(int value) {
    // Elsewhere the typed number stays as it is: with 10 moves on a recording page, 50 remains 50
    // and ListAllows refuses the jump.
    const bool clamps = m_kind == BoardPageKind::Classroom || m_panel.Analysis();
    const int shown = clamps ? ClampJumpValue(value, m_panel.ActiveList().m_total) : value;
    m_panel.SetJumpField(std::clamp(shown, 0, kJumpFieldMax));
    // Follows SetJumpField because the button's state is computed from the stored number. The
    // other buttons do not depend on it and are left alone.
    if (clamps) Enable(m_controls.jump, ButtonStates().jump);
    return shown;
}

BoardButtonStates BoardInteraction::ButtonStates() const {
    return ComputeBoardButtons(m_panel, m_kind, m_actor());
}

void BoardInteraction::ApplyButtonStates() {
    const BoardButtonStates s = ButtonStates();
    const BoardControls& c = m_controls;
    Enable(c.first, s.first);
    Enable(c.back, s.back);
    Enable(c.forward, s.forward);
    Enable(c.last, s.last);
    Enable(c.jump, s.jump);
    Enable(c.clear, s.clear);
    Enable(c.open, s.open);
    Enable(c.save, s.save);
    Enable(c.moveControl, s.moveControl);
    Enable(c.refresh, s.refresh);
    // The tree view is brought up to date along with the buttons, so a caller that changes the
    // position needs just this one call.
    if (m_treePanel) m_treePanel->Sync();
}
