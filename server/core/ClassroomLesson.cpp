// Lessons in the classroom: start, roll call, credits, absence, and who may use the board.
#include <algorithm>

#include "core/protocol/ServerMessages.h"
#include "server/core/Classroom.h"

namespace SM = ServerMessages;
namespace FC = FromClient;

namespace {
bool IsStudent(const Member& m) { return m.level.IsRegistered() && !m.level.Moderates(); }
}  // namespace

void Classroom::ClassroomEntered(Member& s) {
    if (Here(s)) m_out.list.push_back(Effects::FromStore{Effects::StoredText::SystemNotice, s.key});
    if (m_state.lesson.active && s.level.IsTeacher()) Send(s, SM::LessonInProgress());
    // The client starts without the classroom board; tell it when it may drive, teachers and
    // administrators included, whose buttons would otherwise wait for their first lesson.
    if (MayDrive(s, 0)) Send(s, SM::SeminarBoardAllowed(0, s.name));
    // Back in time.
    m_state.lesson.absentSerial.erase(s.name);
}

void Classroom::On(Member& s, const FC::StartLesson&) {
    if (!s.level.IsTeacher() || !s.rooms[0]) return;
    Lesson& lesson = m_state.lesson;
    if (lesson.active) {
        Send(s, SM::LessonInProgress());
        return;
    }
    Lesson next;
    next.active = true;
    next.serial = lesson.serial + 1;
    next.lastCredits = std::move(lesson.lastCredits);
    lesson = std::move(next);
    for (const Member* o : m_state.rooms[0].members) {
        if (!IsStudent(*o)) continue;
        lesson.onTime.push_back(o->name);
        lesson.candidates.insert(o->name);
    }
    m_state.classroomPermission.clear();
    Log("lesson started, " + std::to_string(lesson.onTime.size()) + " students present");
    ToRoom(0, SM::LessonStarted(lesson.onTime));
    ToRoom(0, SM::BoardTeachersOnly());
}

void Classroom::On(Member& s, const FC::StartRollCall&) {
    Lesson& lesson = m_state.lesson;
    if (!s.level.IsTeacher() || !s.rooms[0] || !lesson.active || lesson.rollCall) return;
    lesson.rollCall = true;
    lesson.answered.clear();
    ToRoom(0, SM::RollCallStarted());
    Effects::Timer timer;
    timer.serial = lesson.serial;
    m_out.list.push_back(std::move(timer));
}

Effects Classroom::RollCallTimeUp(int serial) {
    EndRollCall(serial);
    return Take();
}

void Classroom::EndRollCall(int serial) {
    Lesson& lesson = m_state.lesson;
    // Every node's timer says so; the first ends the roll call, the others find it over.
    if (!lesson.active || lesson.serial != serial || !lesson.rollCall) return;
    lesson.rollCall = false;
    std::string list = SM::RollCallEnded(lesson.answered);
    Record(list);
    ToRoom(0, std::move(list));
}

void Classroom::On(Member& s, const FC::AnswerRollCall&) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.rollCall || !s.rooms[0] || !s.level.AnswersRollCall()) return;
    auto& answered = lesson.answered;
    if (std::find(answered.begin(), answered.end(), s.name) != answered.end()) return;
    answered.push_back(s.name);
    if (IsStudent(s)) lesson.candidates.insert(s.name);
    ToRoom(0, SM::RollCallAnswer(s.name));
}

void Classroom::On(Member& s, const FC::EndLesson&) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.active) {
        // An administrator may see the last lesson's list.
        if (s.level.IsAdministrator()) Send(s, SM::LessonEnded(lesson.lastCredits));
        return;
    }
    if (!s.level.IsTeacher() || !s.rooms[0]) return;
    if (lesson.rollCall) EndRollCall(lesson.serial);
    std::vector<std::string> credits = lesson.Credits();
    lesson.active = false;
    lesson.lastCredits = credits;
    lesson.absentSerial.clear();
    m_state.classroomPermission.clear();
    m_state.temporaryBlocks.clear();
    Log("lesson ended, " + std::to_string(credits.size()) + " students earn the credit");
    std::string list = SM::LessonEnded(credits);
    Record(list);
    ToRoom(0, std::move(list));
    ToRoom(0, SM::BoardFree());
}

void Classroom::Absent(const Member& s) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.active || !lesson.candidates.count(s.name) || lesson.lost.count(s.name)) return;
    const int id = ++lesson.absenceCounter;
    lesson.absentSerial[s.name] = id;
    m_out.list.push_back(
        Effects::Timer{Effects::TimerKind::Absence, lesson.serial, s.name, s.level.Digit(), id});
}

Effects Classroom::AbsenceTimeUp(const std::string& name, int level, int serial, int id) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.active || lesson.serial != serial) return {};
    const auto it = lesson.absentSerial.find(name);
    if (it == lesson.absentSerial.end() || it->second != id) return {};
    lesson.absentSerial.erase(it);
    lesson.lost.insert(name);
    const std::string text = SM::LostCredit(name, level);
    ToRoom(0, text);
    if (const Member* o = Online(name); o && !o->rooms[0]) Send(*o, text);
    return Take();
}

void Classroom::On(Member& s, const FC::SetBoardPermission& r) {
    // From a teacher or an administrator in the classroom.
    if (!s.level.Moderates() || !s.rooms[0]) return;
    m_state.classroomPermission[r.name] = r.allow;
    ToRoom(0, r.allow ? SM::BoardAllowed(r.name) : SM::BoardForbidden(r.name));
}
