// Lessons in the classroom: start, roll call, credits, absence, and who may use the board.
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

namespace {
// Runs a lesson on the state in m_lesson, from the list of students present to the list of those
// who earn the credit. StartLesson and AnswerRollCall add candidates, a student being someone of
// level 1 to 3; leaving the classroom starts a timer in Absent, Returned cancels it, and
// AbsenceTimeUp marks the credit as lost. EndLesson credits the candidates who lost nothing.
// Timers carry the lesson's serial, so a late one cannot touch the next lesson, and in a cluster
// they append a log entry instead of acting directly.
bool IsStudent(const ClientSession* s) { return s->m_level >= 1 && s->m_level <= 3; }
}  // namespace

void ClassroomServer::ClassroomEntered(ClientSession* s) {
    if (!s->IsRemote()) {
        const std::string notice = m_store.SystemMessage();
        if (!notice.empty()) s->Send(SM::Notice(notice));
    }
    if (m_lesson.active && s->m_level == 4) s->Send(SM::LessonInProgress());
    // The client starts without the classroom board; tell it when it may drive, teachers and
    // administrators included, whose buttons would otherwise wait for their first lesson.
    if (MayDrive(s, 0)) s->Send(SM::SeminarBoardAllowed(0, s->m_name));
    // Being back in the classroom cancels a running absence.
    Returned(s);
}

void ClassroomServer::StartLesson(ClientSession* s) {
    if (s->m_level != 4 || !s->m_rooms[0]) return;
    if (m_lesson.active) {
        s->Send(SM::LessonInProgress());
        return;
    }
    // The last credits and the serial must be taken out before the Lesson is replaced. A timer
    // left from lesson 3 then finds serial 4 and does nothing.
    const auto lastCredits = std::move(m_lesson.lastCredits);
    const int serial = m_lesson.serial + 1;
    m_lesson = Lesson();
    m_lesson.active = true;
    m_lesson.serial = serial;
    m_lesson.lastCredits = lastCredits;
    for (const ClientSession* o : m_rooms[0].members) {
        if (!IsStudent(o)) continue;
        m_lesson.onTime.push_back(o->m_name);
        m_lesson.candidates.insert(o->m_name);
    }
    // Permissions given before the lesson end here; until a teacher grants new ones, MayDrive
    // refuses everyone below level 4.
    m_classroomPermission.clear();
    qInfo("lesson started, %zu students present", m_lesson.onTime.size());
    ToRoom(0, SM::LessonStarted(m_lesson.onTime));
    ToRoom(0, SM::BoardTeachersOnly());
}

void ClassroomServer::StartRollCall(ClientSession* s) {
    if (s->m_level != 4 || !s->m_rooms[0] || !m_lesson.active || m_lesson.rollCall) return;
    m_lesson.rollCall = true;
    m_lesson.answered.clear();
    ToRoom(0, SM::RollCallStarted());
    const int serial = m_lesson.serial;
    QTimer::singleShot(m_options.rollCallMs, this, [this, serial] {
        if (!Clustered()) return EndRollCall(serial);
        // Every node's timer says so; the first entry ends the roll call, the others find it over.
        ClusterEntry e;
        e.kind = ClusterEntry::Kind::RollCallEnd;
        e.serial = serial;
        Append(std::move(e));
    });
}

void ClassroomServer::EndRollCall(int serial) {
    // The roll call may be over by now, since EndLesson ends a running one early.
    if (!m_lesson.active || m_lesson.serial != serial || !m_lesson.rollCall) return;
    m_lesson.rollCall = false;
    const std::string list = SM::RollCallEnded(m_lesson.answered);
    Record(m_rooms[0].board, list);
    ToRoom(0, list);
}

void ClassroomServer::AnswerRollCall(ClientSession* s) {
    if (!m_lesson.rollCall || !s->m_rooms[0] || s->m_level == 0 || s->m_level == 4) return;
    auto& answered = m_lesson.answered;
    if (std::find(answered.begin(), answered.end(), s->m_name) != answered.end()) return;
    answered.push_back(s->m_name);
    // A latecomer becomes a candidate by answering. Answering does not bring back a credit already
    // lost, as the name stays in lost.
    if (IsStudent(s)) m_lesson.candidates.insert(s->m_name);
    ToRoom(0, SM::RollCallAnswer(s->m_name));
}

void ClassroomServer::EndLesson(ClientSession* s) {
    if (!m_lesson.active) {
        // An administrator may see the last lesson's list.
        if (s->m_level == 5) s->Send(SM::LessonEnded(m_lesson.lastCredits));
        return;
    }
    if (s->m_level != 4 || !s->m_rooms[0]) return;
    // Must come before active is cleared, or EndRollCall would return at once and its list would
    // be neither recorded nor sent.
    if (m_lesson.rollCall) EndRollCall(m_lesson.serial);
    std::vector<std::string> credits;
    for (const auto& name : m_lesson.candidates)
        if (!m_lesson.lost.count(name)) credits.push_back(name);
    // In the order they came: those on time first.
    std::vector<std::string> ordered;
    for (const auto& n : m_lesson.onTime)
        if (std::find(credits.begin(), credits.end(), n) != credits.end()) ordered.push_back(n);
    // Adds latecomers without repeating a name. With A, B, C on time, B and D answering and B's
    // credit lost, the result is A, C, D.
    for (const auto& n : m_lesson.answered)
        if (std::find(credits.begin(), credits.end(), n) != credits.end() &&
            std::find(ordered.begin(), ordered.end(), n) == ordered.end())
            ordered.push_back(n);
    m_lesson.active = false;
    m_lesson.lastCredits = ordered;
    // An absence whose time is not up when the lesson ends costs nothing: the name is not in lost
    // yet, and its timer will find the lesson over.
    m_lesson.absentSerial.clear();
    m_classroomPermission.clear();
    m_blocks->ClearTemporary();
    qInfo("lesson ended, %zu students earn the credit", ordered.size());
    const std::string list = SM::LessonEnded(ordered);
    Record(m_rooms[0].board, list);
    ToRoom(0, list);
    ToRoom(0, SM::BoardFree());
}

void ClassroomServer::Absent(ClientSession* s) {
    if (!m_lesson.active || !m_lesson.candidates.count(s->m_name) || m_lesson.lost.count(s->m_name))
        return;
    // A new id for each absence. If a student leaves (1), returns and leaves again (2), the first
    // timer finds 2 stored and is ignored, so the second absence gets its full time.
    const int id = ++m_lesson.absenceCounter;
    m_lesson.absentSerial[s->m_name] = id;
    // Copied because the session may be gone when the timer fires.
    const std::string name = s->m_name;
    const int level = s->m_level;
    const int serial = m_lesson.serial;
    QTimer::singleShot(m_options.absenceMs, this, [this, name, level, serial, id] {
        if (!Clustered()) return AbsenceTimeUp(name, level, serial, id);
        ClusterEntry e;
        e.kind = ClusterEntry::Kind::AbsenceEnd;
        e.text = name;
        e.level = level;
        e.serial = serial;
        e.id = id;
        Append(std::move(e));
    });
}

void ClassroomServer::AbsenceTimeUp(const std::string& name, int level, int serial, int id) {
    if (!m_lesson.active || m_lesson.serial != serial) return;
    const auto it = m_lesson.absentSerial.find(name);
    if (it == m_lesson.absentSerial.end() || it->second != id) return;
    m_lesson.absentSerial.erase(it);
    m_lesson.lost.insert(name);
    const std::string text = SM::LostCredit(name, level);
    ToRoom(0, text);
    // The student is normally outside the classroom and would miss the room's message; the test on
    // the room avoids sending it twice.
    if (ClientSession* o = Online(name); o && !o->m_rooms[0]) o->Send(text);
}

void ClassroomServer::Returned(ClientSession* s) { m_lesson.absentSerial.erase(s->m_name); }

void ClassroomServer::SetBoardPermission(ClientSession* s, const ProtocolMessage& m, bool allow) {
    // [301]00{name} / [302]00{name}, from a teacher in the classroom.
    const std::string& t = m.Text();
    if (s->m_level < 4 || !s->m_rooms[0] || t.size() < 8 || t.compare(5, 3, "00{") != 0) return;
    const auto name = m.Brace();
    if (!name || name->empty() || t.size() != FindDelimiter(t, '}') + 1) return;
    // A refusal is stored, not erased, because a missing entry would let MayDrive fall back to the
    // rule for registered users.
    m_classroomPermission[*name] = allow;
    ToRoom(0, allow ? SM::BoardAllowed(*name) : SM::BoardForbidden(*name));
}
