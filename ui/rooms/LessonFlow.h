// The lesson in the classroom: the steps the server announces (start, roll call, answers, end and
// credits, absence), the page's lesson commands, and the students' roll-call answer countdown.
#pragma once

#include <QString>
#include <QTimer>
#include <string>

class CClassroomPage;
class CLectornDoc;

namespace LessonFlow {
// What the classroom page shows and plays for the server's lesson messages, reached through the
// page's RoomHost once the dispatcher has changed the lesson state.
void LessonStarted(CLectornDoc& doc, CClassroomPage& page, const std::string& names);    // [300]
void LessonInProgress(CLectornDoc& doc, CClassroomPage& page);                           // [313]
void RollCallStarted(CLectornDoc& doc, CClassroomPage& page);                            // [305]
void RollCallAnswered(CLectornDoc& doc, CClassroomPage& page, const std::string& name);  // [105]
void RollCallEnded(CLectornDoc& doc, CClassroomPage& page, const std::string& names);    // [316]
void LessonEnded(CLectornDoc& doc, CClassroomPage& page, const std::string& names);      // [306]
// [008]: `own` when the name is this user's.
void AbsentTooLong(CLectornDoc& doc, CClassroomPage& page, const std::string& name, bool own);

// The classroom page's buttons. Each checks the login and level itself.
void StartPressed(CLectornDoc& doc, CClassroomPage& page);     // "开始"
void RollCallPressed(CLectornDoc& doc, CClassroomPage& page);  // "点名"
void EndPressed(CLectornDoc& doc, CClassroomPage& page);       // "下课" / "显示听课学分"
void AnswerPressed(CLectornDoc& doc, CClassroomPage& page);    // "答到"

// The answer button's two-line caption with `seconds` left.
QString AnswerCaption(int seconds);
// The teacher's roll-call button while the answers are being taken, `seconds` left.
QString RollCallCaption(int seconds);
}  // namespace LessonFlow

// The roll-call countdown of one classroom page: 20 ticks of 1000 ms. A student's counts down
// on the answer button; the teacher's (Watch) on the roll-call button, so that the teacher sees
// how long the answers are still taken.
class AnswerCountdown {
public:
    static constexpr int kPeriodMs = 1000;
    static constexpr int kSeconds = 20;

    AnswerCountdown(CLectornDoc& doc, CClassroomPage& page);

    // StartAnswerCountdown: timer, full caption, attention sound.
    void Start();
    // The teacher's countdown: no sound, nothing ends with it but the caption.
    void Watch();
    // One countdown step; the timer calls it, tests call it directly.
    void Tick();
    // The teacher's roll-call button says "点名" again.
    void Stop();
    bool Watching() const { return m_watching; }
    bool Running() const { return m_timer.isActive(); }
    int SecondsLeft() const { return m_secondsLeft; }
    const QTimer& Timer() const { return m_timer; }

private:
    CLectornDoc& m_doc;
    CClassroomPage& m_page;
    QTimer m_timer;
    int m_secondsLeft = kSeconds;
    bool m_watching = false;
};
