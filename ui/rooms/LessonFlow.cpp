// Lesson flags, announcement lines and sounds, the lesson commands and the answer countdown.
#include "ui/rooms/LessonFlow.h"

#include <QPushButton>
#include <algorithm>
#include <cstdint>

#include "core/protocol/ProtocolMessage.h"
#include "core/chat/ChatLines.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/SoundTable.h"
#include "state/ClientState.h"
#include "ui/rooms/CClassroomPage.h"

namespace {

const QString kOwnAbsenceText = QStringLiteral("对不起，您断线超过5分钟，将无法获得本次课程学分。");
const QString kTimerFailedText = QStringLiteral("启动定时器失败！");
const QString kLateText = QStringLiteral("抱歉，您没有按时答到。");
const QString kAnswerCaption = QStringLiteral("答到\n(剩余%1秒)");
const QString kRollCallCaption = QStringLiteral("点名 (%1秒)");
const QString kRollCallText = QStringLiteral("点名");

constexpr std::uint32_t kRed = 0xFF0000;

void Play(CLectornDoc& doc, CClassroomPage& page, AppSound sound) {
    // Lesson sounds follow the classroom page's box: without a page there is none to hear them.
    PlayPageSound(doc.App(), sound, page.Board().SoundOn());
}

// Without a prompter the message is dropped and the caller carries on.
void ShowBox(CLectornDoc& doc, CClassroomPage& page, const QString& text) {
    Prompter* prompter = doc.App().platform.prompter;
    if (!prompter) return;
    prompter->ShowMessage(&page, text, kBoxCaption, PromptIcon::Warning, PromptButtons::Ok);
}

// The level counts only while logged in, so the login is tested first.
bool IsTeacher(const ClientState& state) { return state.LoggedIn() && state.Level().IsTeacher(); }

}  // namespace

namespace LessonFlow {

QString AnswerCaption(int seconds) { return kAnswerCaption.arg(seconds); }
QString RollCallCaption(int seconds) { return kRollCallCaption.arg(seconds); }

void LessonStarted(CLectornDoc& doc, CClassroomPage& page, const std::string& names) {
    ShowLessonStarted(page, names);
    Play(doc, page, AppSound::Start);
}

void LessonInProgress(CLectornDoc&, CClassroomPage& page) { ShowLessonInProgress(page); }

void RollCallStarted(CLectornDoc& doc, CClassroomPage& page) {
    ShowRollCallStarted(page);
    const UserLevel level = doc.State().Level();
    // One countdown object serves both roles: Start runs it on the answer button, Watch on the
    // roll-call button. The mode chosen here decides what Tick and Stop do later.
    if (level.AnswersRollCall()) page.Countdown().Start();
    if (level.IsTeacher()) page.Countdown().Watch();
}

void RollCallAnswered(CLectornDoc&, CClassroomPage& page, const std::string& name) {
    if (name.empty()) return;
    ShowRollCallAnswer(page, name);
}

void RollCallEnded(CLectornDoc& doc, CClassroomPage& page, const std::string& names) {
    // A student's countdown still running goes on to its own end; the teacher's ends here.
    if (page.Countdown().Watching()) page.Countdown().Stop();
    ShowRollCallEnded(page, names);
    Play(doc, page, AppSound::System);
}

void LessonEnded(CLectornDoc& doc, CClassroomPage& page, const std::string& names) {
    ShowLessonEnded(page, names);
    Play(doc, page, AppSound::End);
}

// The user's own absence is told in a message box and adds nothing to the page; another user's
// goes to the page.
void AbsentTooLong(CLectornDoc& doc, CClassroomPage& page, const std::string& name, bool own) {
    if (own) {
        ShowBox(doc, page, kOwnAbsenceText);
        return;
    }
    ShowAbsentTooLong(page, name);
}

void StartPressed(CLectornDoc& doc, CClassroomPage&) {
    const ClientState& state = doc.State();
    // A press during a running lesson is ignored, so a lesson cannot be started twice from here.
    if (state.LessonActive() || !IsTeacher(state)) return;
    doc.StartLesson();
}

void RollCallPressed(CLectornDoc& doc, CClassroomPage&) {
    const ClientState& state = doc.State();
    // A roll call needs a running lesson, and only one can be open at a time.
    if (!state.LessonActive() || state.RollCallActive() || !IsTeacher(state)) return;
    doc.SendText(ToServer::StartRollCall());
}

void EndPressed(CLectornDoc& doc, CClassroomPage&) {
    const ClientState& state = doc.State();
    if (!state.LoggedIn()) return;
    const UserLevel level = state.Level();
    // A teacher may send this at any time, an administrator only while no lesson is active, so an
    // administrator who is not a teacher cannot end a running lesson.
    const bool allowed = level.IsTeacher() || (!state.LessonActive() && level.IsAdministrator());
    if (allowed) doc.SendText(ToServer::EndLesson());
}

void AnswerPressed(CLectornDoc& doc, CClassroomPage& page) {
    const ClientState& state = doc.State();
    if (state.LoggedIn() && state.Level().AnswersRollCall())
        doc.SendText(ToServer::AnswerRollCall());
    // The roll call is closed locally and the countdown stopped even if no answer was sent, so the
    // late line cannot appear after a press.
    doc.EndOwnRollCall();
    page.Countdown().Stop();
}

}  // namespace LessonFlow

AnswerCountdown::AnswerCountdown(CLectornDoc& doc, CClassroomPage& page)
    : m_doc(doc), m_page(page) {
    m_timer.setInterval(kPeriodMs);
    // The page is the connection's context, so no tick is delivered once the page is gone. The
    // timer is a member, so the captured pointer cannot outlive it.
    QObject::connect(&m_timer, &QTimer::timeout, &page, [this] { Tick(); });
}

void AnswerCountdown::Start() {
    // Clearing the mode first makes Tick and Stop treat this as a student's countdown, even if the
    // teacher's was running.
    m_watching = false;
    m_timer.start();
    // Without a timer the button keeps the full time until it is pressed or hidden.
    if (!m_timer.isActive()) ShowBox(m_doc, m_page, kTimerFailedText);
    // A restart gets the full 20 seconds again, whatever an earlier countdown had left.
    m_secondsLeft = kSeconds;
    m_page.AnswerButton()->setText(LessonFlow::AnswerCaption(m_secondsLeft));
    Play(m_doc, m_page, AppSound::Attention);
}

void AnswerCountdown::Watch() {
    m_watching = true;
    m_secondsLeft = kSeconds;
    m_timer.start();
    m_page.RollCallButton()->setText(LessonFlow::RollCallCaption(m_secondsLeft));
}

// For a student only the timer stops: the answer caption and the remaining seconds stay as they
// were until Start sets them again. For the teacher, the plain caption and the full time are
// restored.
void AnswerCountdown::Stop() {
    m_timer.stop();
    if (!m_watching) return;
    m_watching = false;
    m_secondsLeft = kSeconds;
    m_page.RollCallButton()->setText(kRollCallText);
}

void AnswerCountdown::Tick() {
    // Counting down comes before the display, so the first tick shows 19, the full 20 having been
    // shown at the start.
    --m_secondsLeft;
    if (m_watching) {
        m_page.RollCallButton()->setText(LessonFlow::RollCallCaption(std::max(0, m_secondsLeft)));
        // At zero Stop replaces the caption at once, so the button does not stay at 0 seconds.
        if (m_secondsLeft <= 0) Stop();
        return;
    }
    if (m_secondsLeft > 0) {
        m_page.AnswerButton()->setText(LessonFlow::AnswerCaption(m_secondsLeft));
        // The reminder sounds at 15, 10 and 5 seconds left. Start has already played it at 20, and
        // zero is handled below.
        if (m_secondsLeft % 5 == 0) Play(m_doc, m_page, AppSound::Attention);
        return;
    }
    // Time has run out for a student: no answer is sent, the page gets the late line in bold red,
    // and the user's own roll call is closed. The timer stops first, so this happens once per
    // countdown.
    m_timer.stop();
    m_secondsLeft = kSeconds;
    m_page.AppendChatLine(kLateText, kRed, true, false, true);
    m_doc.EndOwnRollCall();
}
