// Study room page: controls, layout, the playback timer and the commands around RecordPlayer.
#include "ui/records/CPlaybackPage.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QProxyStyle>
#include <algorithm>
#include <cmath>

#include "core/records/CourseRecord.h"
#include "core/records/PlaybackLayout.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/SoundTable.h"
#include "ui/roompage/RoomPageKit.h"
#include "ui/rooms/ChatView.h"

using RoomPageKit::MakeButton;
using RoomPageKit::Place;

namespace {

// Plays a course record on the board with a single-shot timer: each tick moves m_player one step
// forward or back, updates the clock and starts the next wait, whose length TimerPeriod takes from
// the record's gaps and the speed. m_playing and m_rewinding give the direction and are never both
// set; with both clear the page is paused. User moves of the sliders go to SeekTo and
// SpeedChanged, while the page's own updates of them block signals. RefreshControls derives the
// button states from the flags, the cursor and the line count, so it has to run after a change to
// any of these.
const QString kPlayText = QStringLiteral("播放 >>");
const QString kPauseText = QStringLiteral("暂停 ||");
const QString kRewindText = QStringLiteral("倒带 <<");
const QString kProgressText = QStringLiteral("进度");
const QString kSpeedText = QStringLiteral("速度");
const QString kLeaveText = QStringLiteral("离开");
const QString kNoRecordText = QStringLiteral("没有找到课程记录");
const QString kTotalText = QStringLiteral("/ %1");
const QString kChatTab = QStringLiteral("聊天");
const QString kFractionText = QStringLiteral("1/%1");

// A click on the groove puts the handle there (and starts a drag), instead of a page step.
class JumpClickStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

void JumpOnClick(QSlider* slider) {
    // QWidget::setStyle does not take ownership, so the slider is made the parent and the style is
    // deleted with it.
    auto* style = new JumpClickStyle;
    style->setParent(slider);
    slider->setStyle(style);
}

}  // namespace

const QString CPlaybackPage::kSpeedValueText = QStringLiteral("×%1");

QString CPlaybackPage::ClockText(int seconds) {
    // Negative times show as 00:00:00. 3725 seconds give 01:02:05; the hours are padded to two
    // digits but not cut, so 360000 seconds give 100:00:00.
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

CPlaybackPage::CPlaybackPage(CLectornDoc& doc, AppState& app, QWidget* parent)
    : CRecordRoomPage(PageKeys::kStudyRoom, doc, app, parent), m_player(m_board, *this) {
    // The controls come first: ShowSpeed, RefreshControls and LoadCourseRecord use the widgets and
    // m_interaction without testing for null.
    CreateControls();
    ShowSpeed();
    RefreshControls();
    if (!m_app.playbackPath.isEmpty()) LoadCourseRecord(m_app.playbackPath);
}

CPlaybackPage::~CPlaybackPage() { StopTimer(); }

double CPlaybackPage::SpeedFactor() const {
    // 1000 gives 2^0 = 1, 1250 gives 2 and 750 gives 1/2; the slider's ends, 0 and 2000, give 1/16
    // and 16.
    return std::pow(2.0, double(m_speed - kDefaultSpeed) / kSpeedDoubling);
}

int CPlaybackPage::TimerPeriod() const {
    const int seconds = m_rewinding ? m_player.SecondsBack() : m_player.SecondsToNext();
    // A gap of 3 seconds at speed 1250 waits 3000 / 2 = 1500 ms. Events in the same second wait
    // 200 ms at normal speed and 13 ms (12.5 rounded) at the fastest. The lower bound of 1 keeps
    // the timer from firing without any wait.
    const double ms = seconds > 0 ? seconds * 1000.0 : double(kSameSecondMs);
    return std::max(1, static_cast<int>(std::lround(ms / SpeedFactor())));
}

void CPlaybackPage::CreateControls() {
    m_canvas = new CBoardWidget(m_board, this);
    SetCanvas(m_canvas);
    m_controls = BoardControls::Create(this, false);
    m_interaction = new BoardInteraction(
        m_board, BoardPageKind::StudyRoom,
        [this] {
            // Built from m_doc on each call, so a login or a change of level after the page was
            // made is seen.
            return BoardActor{m_doc.State().LoggedIn(), false, m_doc.State().Level(), false};
        },
        nullptr, this);
    m_interaction->SetDialogParent(this);
    m_interaction->SetFiles(m_app.platform.prompter, m_app.appFolder, m_app.platform.clock);
    if (m_app.runModal) m_interaction->SetModalRunner(m_app.runModal);
    m_interaction->Attach(m_canvas, m_controls);
    m_interaction->SetPrompter(m_app.platform.prompter);
    // CreateSideTabs connects to the same signal later. Qt calls slots in the order of connection,
    // so playback is paused before the tab changes.
    connect(m_interaction, &BoardInteraction::AnalysisToggled, this,
            [this](bool on) { OnAnalysisToggled(on); });

    m_separator = new QFrame(this);
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);

    m_playButton = MakeButton(kPlayText, this);
    m_pauseButton = MakeButton(kPauseText, this);
    m_rewindButton = MakeButton(kRewindText, this);
    connect(m_playButton, &QPushButton::clicked, this, [this] { Play(); });
    connect(m_pauseButton, &QPushButton::clicked, this, [this] { Pause(); });
    connect(m_rewindButton, &QPushButton::clicked, this, [this] { Rewind(); });

    m_progressLabel = new QLabel(kProgressText, this);
    m_progress = new QSlider(Qt::Horizontal, this);
    m_progress->setRange(0, 0);
    m_progress->setEnabled(false);
    JumpOnClick(m_progress);
    m_clockLabel = new QLabel(ClockText(0), this);
    m_clockLabel->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    m_totalLabel = new QLabel(this);
    m_totalLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_speedLabel = new QLabel(kSpeedText, this);
    m_speedSlider = new QSlider(Qt::Horizontal, this);
    m_speedSlider->setRange(0, kMaxSpeed);
    // A page step is one doubling, so Page Up or Page Down doubles or halves the speed.
    m_speedSlider->setPageStep(kSpeedDoubling);
    m_speedSlider->setValue(m_speed);
    JumpOnClick(m_speedSlider);
    m_speedValueLabel = new QLabel(this);
    m_speedValueLabel->setAlignment(Qt::AlignCenter);
    m_playTimer = new QTimer(this);
    m_playTimer->setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which would add up over a lesson's
    // many waits.
    m_playTimer->setTimerType(Qt::PreciseTimer);
    connect(m_playTimer, &QTimer::timeout, this, [this] { OnTimerTick(); });
    m_leaveButton = MakeButton(kLeaveText, this);
    connect(m_leaveButton, &QPushButton::clicked, this, [this] { OnLeave(); });

    // A slider acts when the user lets go: at the release of a drag, or at once for a click on
    // the groove or a key, which move it without holding it down. Our own updates are blocked.
    connect(m_progress, &QSlider::sliderReleased, this, [this] { SeekTo(); });
    connect(m_progress, &QSlider::valueChanged, this, [this] {
        if (!m_progress->isSliderDown()) SeekTo();
    });
    connect(m_speedSlider, &QSlider::sliderReleased, this, [this] { SpeedChanged(); });
    connect(m_speedSlider, &QSlider::valueChanged, this, [this] {
        if (!m_speedSlider->isSliderDown()) SpeedChanged();
    });

    m_chat = new ChatView(this);
    m_chat->SetLineLimit(m_app.settings.chatLines);
    // Needs m_chat and m_interaction, which it puts into a tab and ties to the tree panel.
    CreateSideTabs(kChatTab);
}

void CPlaybackPage::resizeEvent(QResizeEvent* event) {
    CTabPage::resizeEvent(event);
    ApplyLayout();
}

void CPlaybackPage::ApplyLayout() {
    const PlaybackLayout l = ComputePlaybackLayout(width(), height());
    const BoardControls& c = m_controls;
    RoomPageKit::PlaceBoardSwitches(c, l.switches);
    Place(m_separator, l.separator);
    Place(m_playButton, l.play);
    Place(m_pauseButton, l.pause);
    Place(m_rewindButton, l.rewind);
    Place(m_progressLabel, l.progressLabel);
    Place(m_progress, l.progress);
    Place(m_clockLabel, l.clock);
    Place(m_totalLabel, l.total);
    Place(m_speedLabel, l.speedLabel);
    Place(m_speedSlider, l.speed);
    Place(m_speedValueLabel, l.speedValue);
    Place(m_leaveButton, l.leave);
    // The chat's rectangle goes to the tab widget, which holds both the chat view and the tree
    // panel.
    Place(m_sideTabs, l.chatView);
    Place(c.first, l.first);
    Place(c.back, l.back);
    Place(c.forward, l.forward);
    Place(c.last, l.last);
    Place(c.jump, l.jump);
    Place(c.jumpField, l.jumpField);
    Place(c.open, l.open);
    Place(c.save, l.save);
    Place(c.clear, l.clear);
}

bool CPlaybackPage::LoadRecord() { return LoadCourseRecord(m_app.playbackPath); }

bool CPlaybackPage::LoadCourseRecord(const QString& path) {
    // Path and count record the attempt, so they change even if the file cannot be read. In that
    // case the player keeps its old record and a running playback goes on.
    m_loadedPath = path;
    ++m_loadCount;
    if (path.isEmpty()) return false;
    // Read through Qt: a file name in Chinese has no narrow form in every locale.
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    CourseRecord record =
        CourseRecord::FromBytes(std::string_view(bytes.constData(), bytes.size()));
    if (!record.IsCourseRecord()) {
        // Emptied before the box, so a tick while it is open finds nothing left to play.
        m_player.Load(CourseRecord());
        m_totalLabel->clear();
        // The old record's time goes with it.
        ShowClock();
        if (Prompter* prompter = m_app.platform.prompter) {
            prompter->ShowMessage(this, kNoRecordText, kBoxCaption, PromptIcon::Warning,
                                  PromptButtons::Ok);
        }
        // Pause returns early when nothing is running, so the buttons are refreshed separately for
        // the emptied player.
        Pause();
        RefreshControls();
        return false;
    }
    m_player.Load(std::move(record));
    ShowClock();
    m_totalLabel->setText(kTotalText.arg(ClockText(m_player.LengthSeconds())));
    {
        const QSignalBlocker block(m_progress);
        // The slider counts gaps between lines, not lines: 0 is before the first and LineCount is
        // after the last, so 40 lines give 41 positions.
        m_progress->setRange(0, static_cast<int>(m_player.LineCount()));
        m_progress->setValue(0);
    }
    // The record plays on the shared board, so the analysis copy is left first.
    m_interaction->SetAnalysis(false);
    m_speed = kDefaultSpeed;
    {
        const QSignalBlocker block(m_speedSlider);
        m_speedSlider->setRange(0, kMaxSpeed);
        m_speedSlider->setValue(m_speed);
    }
    ShowSpeed();
    // A running playback goes on with the new record, at the new record's pace.
    if (TimerRunning()) {
        StopTimer();
        StartTimer();
    }
    RefreshControls();
    return true;
}

void CPlaybackPage::Play() {
    if (m_playing) return;
    m_interaction->SetAnalysis(false);
    // Both flags are set before StartTimer, because TimerPeriod picks the direction of the gap
    // from m_rewinding. A wait left over from rewinding is dropped; the first event comes only
    // after a full wait.
    m_playing = true;
    m_rewinding = false;
    StopTimer();
    StartTimer();
    RefreshControls();
}

void CPlaybackPage::Rewind() {
    if (m_rewinding) return;
    m_interaction->SetAnalysis(false);
    m_rewinding = true;
    m_playing = false;
    // The wait is the one back, not the one forward.
    StopTimer();
    StartTimer();
    RefreshControls();
}

void CPlaybackPage::Pause() {
    if (!m_playing && !m_rewinding) return;
    StopTimer();
    m_playing = m_rewinding = false;
    RefreshControls();
}

void CPlaybackPage::StepForward() {
    // True from the player ends playback: Pause clears the flags, and OnTimerTick then starts no
    // further wait. After a step while paused, Pause does nothing, hence the separate refresh
    // below.
    if (m_player.StepForward()) Pause();
    SetProgress(m_player.Cursor());
    RefreshControls();
}

void CPlaybackPage::StepBack() {
    // Nothing lies before cursor 0, so rewinding ends here whatever the player returns.
    if (m_player.Cursor() == 0) {
        m_player.StepBack();
        Pause();
        SetProgress(0);
        return;
    }
    const bool atStart = m_player.StepBack();
    ShowClock();
    RefreshControls();
    if (atStart) Pause();
    SetProgress(m_player.Cursor());
}

void CPlaybackPage::SeekTo() {
    // The clamp matters because a negative value would turn into a huge std::size_t. When the
    // player reports false, the chat and the clock stay as they are. A running timer is not
    // restarted: the current wait runs out, and the next one is measured from the new position.
    if (!m_player.SeekTo(static_cast<std::size_t>(std::max(0, m_progress->value())))) return;
    // The chat as if played to here: later lines would tell of what the board does not show.
    m_chat->clear();
    m_player.WriteChatUpToCursor(*this);
    ShowClock();
    RefreshControls();
}

void CPlaybackPage::SpeedChanged() {
    const int value = m_speedSlider->value();
    if (value == m_speed) return;
    m_speed = value;
    ShowSpeed();
    // The wait starts over in full at the new pace; time already waited is not deducted.
    if (m_playing || m_rewinding) {
        StopTimer();
        StartTimer();
    }
}

void CPlaybackPage::OnTimerTick() {
    if (m_rewinding) {
        StepBack();
    } else if (m_playing) {
        StepForward();
    }
    ShowClock();
    // The next wait is the record's own gap to the next event.
    StopTimer();
    // The flags are read again because the step may have paused at either end of the record.
    if (m_playing || m_rewinding) StartTimer();
}

void CPlaybackPage::StartTimer() { m_playTimer->start(TimerPeriod()); }

void CPlaybackPage::StopTimer() {
    if (m_playTimer) m_playTimer->stop();
}

void CPlaybackPage::ShowClock() {
    m_clockLabel->setText(ClockText(m_player.ElapsedSeconds()));
}

void CPlaybackPage::ShowSpeed() {
    const double f = SpeedFactor();
    // Two significant digits: speed 1250 shows ×2 and 1100 shows ×1.3. Slower speeds show the
    // inverse, so 750 gives ×1/2 and 900 gives ×1/1.3.
    const QString value = f >= 1.0 ? QString::number(f, 'g', 2)
                                   : kFractionText.arg(QString::number(1.0 / f, 'g', 2));
    m_speedValueLabel->setText(kSpeedValueText.arg(value));
}

void CPlaybackPage::SetProgress(std::size_t position) {
    // Without the blocker, each played event would come back through valueChanged as a seek, and
    // SeekTo would clear and rewrite the chat.
    const QSignalBlocker block(m_progress);
    m_progress->setValue(static_cast<int>(position));
}

void CPlaybackPage::OnAnalysisToggled(bool on) {
    // Turning analysis off does not resume playback; the user has to press play or rewind again.
    if (on) Pause();
    RefreshControls();
}

void CPlaybackPage::RefreshControls() {
    m_interaction->ApplyButtonStates();
    const std::size_t lines = m_player.LineCount();
    const std::size_t cursor = m_player.Cursor();
    // Play stays enabled while rewinding, and rewind while playing, so the direction can be
    // switched without a pause. With 40 lines, cursor 40 allows only rewind and cursor 0 only
    // play.
    m_playButton->setEnabled(!m_playing && lines >= 2 && cursor < lines);
    m_pauseButton->setEnabled(m_playing || m_rewinding);
    m_rewindButton->setEnabled(!m_rewinding && lines >= 2 && cursor > 0);
    // Play and Rewind leave analysis by themselves but SeekTo does not, so the slider is locked
    // while analysis is on.
    m_progress->setEnabled(!m_board.Analysis() && lines > 1);
}
