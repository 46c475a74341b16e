// Recording room page: controls, layout, the recording's start and stop, and the one path by
// which every recorded action reaches the file and then the board and log.
#include "ui/records/CRecordingPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "core/board/MoveCode.h"
#include "core/records/CourseRecord.h"
#include "core/records/RecordRoomLayout.h"
#include "core/records/RecordingLines.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/RunModal.h"
#include "platform/SoundTable.h"
#include "platform/io/GbkCodec.h"
#include "ui/records/CNewRecordDlg.h"
#include "ui/records/RecordRoomParts.h"
#include "ui/roompage/RoomPageKit.h"
#include "ui/rooms/ChatView.h"

using RoomPageKit::MakeButton;
using RoomPageKit::Place;

namespace {

// Turns board actions and chat lines into stamped text lines, appends them to a file and then
// interprets them onto the page's own board. The interaction object reaches the page through
// PlaceStone, PutMark, Navigate and LoadGame; these and SendChat build a message and hand it to
// RecordLine, which writes it before applying it. m_recording is read by the interaction through a
// callback, so a change of it must be followed by RefreshControls. CreateControls has to run
// first, because the other methods use the widgets without a null check.
const QString kRecordText = QStringLiteral("录制 >>");
const QString kStopText = QStringLiteral("停止 ■");
const QString kTimeText = QStringLiteral("00:00:00");
const QString kSendText = QStringLiteral("发送");
const QString kLeaveText = QStringLiteral("离开");
const QString kLogTab = QStringLiteral("记录");
const QString kWriteFailedText = QStringLiteral("无法写入课程记录文件:\n%1");
constexpr std::uint32_t kSavedRgb = 0x007F00;

std::filesystem::path FsPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The platform clock wins when there is one. The start time, the elapsed time and the line stamps
// all come through here, so they agree with each other.
QDateTime Now(const AppState& app) {
    return app.platform.clock ? app.platform.clock->Now() : QDateTime::currentDateTime();
}

// Keeps the time of day without the date: the values go from 23:59:59 to 0:00:00 at midnight. The
// elapsed time does not wrap, as it is counted from the full date in m_startedAt.
RecordClock NowClock(const AppState& app) {
    const QTime t = Now(app).time();
    return {t.hour(), t.minute(), t.second()};
}

std::optional<MessageCode> NavigationCode(BoardButton button) {
    switch (button) {
        case BoardButton::First:
            return MessageCode::GoToFirstMove;
        case BoardButton::Back:
            return MessageCode::StepBack;
        case BoardButton::Forward:
            return MessageCode::StepForward;
        case BoardButton::Last:
            return MessageCode::GoToLastMove;
        case BoardButton::Jump:
            return MessageCode::JumpToMove;
        case BoardButton::Clear:
            return MessageCode::ClearBoard;
        // Refresh has no message code, so Navigate gets an empty result and records nothing.
        case BoardButton::Refresh:
            break;
    }
    return std::nullopt;
}

}  // namespace

const QString CRecordingPage::kSavedText = QStringLiteral("录制已停止，课程记录已保存到：%1");

CRecordingPage::CRecordingPage(CLectornDoc& doc, AppState& app, QWidget* parent)
    : CRecordRoomPage(PageKeys::kRecordingRoom, doc, app, parent) {
    CreateControls();
    RefreshControls();
}

void CRecordingPage::CreateControls() {
    m_canvas = new CBoardWidget(m_board, this);
    SetCanvas(m_canvas);
    m_controls = BoardControls::Create(this, false);
    // The actor is built anew at each call, so the interaction sees m_recording as it is then. The
    // page is passed twice: as the target that receives the shared board's actions, and as the
    // parent.
    m_interaction = new BoardInteraction(
        m_board, BoardPageKind::RecordingRoom,
        [this] {
            return BoardActor{false, false, UserLevel::Guest, m_recording};
        },
        this, this);
    m_interaction->SetDialogParent(this);
    m_interaction->SetFiles(m_app.platform.prompter, m_app.appFolder, m_app.platform.clock);
    // Without a runner from the application the interaction keeps the one it has.
    if (m_app.runModal) m_interaction->SetModalRunner(m_app.runModal);
    m_interaction->Attach(m_canvas, m_controls);
    m_interaction->SetPrompter(m_app.platform.prompter);
    connect(m_interaction, &BoardInteraction::AnalysisToggled, this,
            [this](bool) { RefreshControls(); });
    // Analysis on, the interaction follows the field itself; while recording ">#" must follow
    // the typed target too, or a target typed after the last board change could not be used.
    connect(m_controls.jumpField, &QSpinBox::valueChanged, this, [this] {
        if (!m_board.Analysis()) m_interaction->ApplyButtonStates();
    });

    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);

    m_recordButton = MakeButton(kRecordText, this);
    m_stopButton = MakeButton(kStopText, this);
    connect(m_recordButton, &QPushButton::clicked, this, [this] { StartRecording(); });
    connect(m_stopButton, &QPushButton::clicked, this, [this] { StopRecording(); });
    m_timeLabel = new QLabel(kTimeText, this);
    m_timeLabel->setAlignment(Qt::AlignCenter);
    // Created idle; it ticks only between StartRecording and StopRecording.
    m_elapsedTimer = new QTimer(this);
    m_elapsedTimer->setInterval(kElapsedPeriod);
    connect(m_elapsedTimer, &QTimer::timeout, this, [this] { ShowElapsed(); });

    m_chat = new ChatView(this);
    m_chat->SetLineLimit(m_app.settings.chatLines);
    CreateSideTabs(kLogTab);
    m_chatInput = new QPlainTextEdit(this);
    // Enter sends; Ctrl+Enter (or Shift+Enter) breaks the line.
    m_chatInput->installEventFilter(this);
    m_sendButton = new QPushButton(kSendText, this);
    m_sendButton->setDefault(true);
    connect(m_sendButton, &QPushButton::clicked, this, [this] { SendChat(); });
    m_leaveButton = MakeButton(kLeaveText, this);
    connect(m_leaveButton, &QPushButton::clicked, this, [this] { OnLeave(); });
}

void CRecordingPage::resizeEvent(QResizeEvent* event) {
    CTabPage::resizeEvent(event);
    ApplyLayout();
}

// The widgets have no Qt layout manager. Their rectangles are computed from the page's whole size,
// so each resize has to come through here.
void CRecordingPage::ApplyLayout() {
    const RecordingLayout l = ComputeRecordingLayout(width(), height());
    RecordRoomParts::PlaceBoardControls(m_controls, l.board);
    Place(m_separator, l.board.separator);
    Place(m_recordButton, l.record);
    Place(m_stopButton, l.stop);
    Place(m_timeLabel, l.time);
    Place(m_sideTabs, l.log);
    Place(m_chatInput, l.chatInput);
    Place(m_sendButton, l.send);
    Place(m_leaveButton, l.leave);
}

// Sees the chat input's keys before the input does; returning true keeps the key from it. Ctrl is
// tested first, so Ctrl+Shift+Enter breaks the line too. Shift+Enter alone passes through, and the
// edit breaks the line itself. Modifiers are tested bit by bit because Enter on the number pad
// carries a keypad modifier.
bool CRecordingPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_chatInput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            m_chatInput->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
            SendChat();
            return true;
        }
    }
    return CTabPage::eventFilter(watched, event);
}

// Starts only from the idle state, and only after the dialog was accepted and the first line was
// written. m_recordPath and m_creator must be set before that line, since RecordLine reads the
// path.
void CRecordingPage::StartRecording() {
    if (m_recording) return;
    CNewRecordDlg dialog(m_app.appFolder, m_app.platform.prompter, this);
    if (RunModal(m_app, dialog) != QDialog::Accepted) return;
    m_creator = dialog.Creator();
    m_recordPath = dialog.Path();
    // The snapshot line clears the active list: with analysis on that would be the private
    // copy, and the shared board would keep stones the file never had.
    m_interaction->SetAnalysis(false);
    // A read-only file is kept: the first line's write then fails and the page stays idle.
    const QFileInfo info(m_recordPath);
    // Lines are appended, so an old file left in place would keep its lines ahead of the new
    // snapshot.
    if (info.isFile() && info.isWritable()) QFile::remove(m_recordPath);
    // Sent while m_recording is still false, so the refresh inside RecordLine shows the idle
    // state. The one at the end of this method is what enables the stop button.
    if (!RecordLine(RecordingLines::EmptySnapshot())) return;
    m_recording = true;
    m_startedAt = Now(m_app);
    // Shown at once; otherwise the field would keep the last recording's length until the first
    // tick. It needs m_startedAt to be set already.
    ShowElapsed();
    m_elapsedTimer->start();
    RefreshControls();
}

void CRecordingPage::StopRecording() {
    if (!m_recording) return;
    m_interaction->SetAnalysis(false);
    ShowElapsed();  // the length of the recording stays in view
    m_elapsedTimer->stop();
    m_recording = false;
    // Every line is on disk already; the user is told where, since nothing else changes.
    m_chat->AppendChatLine(kSavedText.arg(QDir::toNativeSeparators(m_recordPath)), kSavedRgb,
                           false, false, true);
    RefreshControls();
}

// Splits the seconds since the start: 3725 gives 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60
// = 5, shown as 01:02:05. A clock set back before the start counts as 0. Two digits are a minimum,
// so 100 hours show as 100:00:00.
void CRecordingPage::ShowElapsed() {
    const qint64 seconds = std::max<qint64>(0, m_startedAt.secsTo(Now(m_app)));
    m_timeLabel->setText(QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

// While idle it returns before the input is cleared, so typed text stays. Input of blanks alone is
// trimmed to nothing: no line is written, but the field is emptied.
void CRecordingPage::SendChat() {
    if (!m_recording) return;
    const QString text = m_chatInput->toPlainText().trimmed();
    if (!text.isEmpty()) {
        RecordLine(RecordingLines::Chat(GbkCodec::EncodeLossy(text), CreatorBytes()));
    }
    m_chatInput->clear();
    m_chatInput->setFocus();
}

// The stamped line is built once, so the file and the board get the same text. The write comes
// first: when it fails, the board stays as it was and cannot run ahead of the file. An empty path
// skips the write but still applies the line. m_recording is not tested here, because
// StartRecording needs this method before it is set.
bool CRecordingPage::RecordLine(const std::string& message) {
    const std::string line = TimeStamp(NowClock(m_app)) + message;
    if (!m_recordPath.isEmpty() && !AppendRecordLine(FsPath(m_recordPath), line)) {
        if (Prompter* prompter = m_app.platform.prompter) {
            prompter->ShowMessage(this, kWriteFailedText.arg(m_recordPath), kBoxCaption,
                                  PromptIcon::Error, PromptButtons::Ok);
        }
        return false;
    }
    ApplyRecordEvent(m_board, *this, line);
    // The line may have changed the position, and with it which board buttons can be used.
    RefreshControls();
    return true;
}

void CRecordingPage::LoadGame(const std::string& loadString) {
    RecordLine(RecordingLines::Load(loadString, CreatorBytes()));
}

std::string CRecordingPage::CreatorBytes() const { return GbkCodec::EncodeLossy(m_creator); }

// Does not touch the board itself: the stone appears when RecordLine applies the written line. The
// same holds for marks, navigation and loaded games.
void CRecordingPage::PlaceStone(const std::string& moveCode) {
    RecordLine(RecordingLines::Action(MessageCode::PlayMove, moveCode, CreatorBytes()));
}

void CRecordingPage::PutMark(const std::string& markRecord) {
    RecordLine(RecordingLines::Action(MessageCode::SetMark, markRecord, CreatorBytes()));
}

void CRecordingPage::Navigate(BoardButton button, int jumpTo) {
    const std::optional<MessageCode> code = NavigationCode(button);
    if (!code) return;
    char number[8] = "";
    // A jump carries its target padded to three digits: 7 becomes "007", 42 becomes "042". The
    // other buttons send an empty text. The size argument keeps a longer number inside the buffer.
    if (button == BoardButton::Jump) std::snprintf(number, sizeof number, "%03d", jumpTo);
    RecordLine(RecordingLines::Action(*code, number, CreatorBytes()));
}

// Record and stop are enabled in turn, never together.
void CRecordingPage::RefreshControls() {
    m_interaction->ApplyButtonStates();
    m_recordButton->setEnabled(!m_recording);
    m_stopButton->setEnabled(m_recording);
}
