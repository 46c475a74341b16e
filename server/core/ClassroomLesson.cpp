// Lessons in the classroom: start, roll call, credits, absence, and who may use the board.
#include <algorithm>

#include "core/protocol/ServerMessages.h"
#include "server/core/Classroom.h"

namespace SM = ServerMessages;
namespace FC = FromClient;

namespace {
// Runs a lesson from its start to the final credit list, with the bookkeeping in the one Lesson of
// m_state. A teacher in room 0 starts it, may open a roll call and ends it; students are the
// registered members who do not moderate. A roll call and an absence each start a timer, which
// comes back with the lesson's serial for Lesson to check before anything is sent. Roll call
// results and the credit list go to the record as well as to room 0.
bool IsStudent(const Member& m) { return m.level.IsRegistered() && !m.level.Moderates(); }
}  // namespace

void Classroom::ClassroomEntered(Member& s) {
    m_out.FromStore(Effects::StoredText::SystemNotice, s);
    if (m_state.lesson.active && s.level.IsTeacher()) m_out.Send(s, SM::LessonInProgress());
    // The client starts without the classroom board; tell it when it may drive, teachers and
    // administrators included, whose buttons would otherwise wait for their first lesson.
    if (MayDrive(s, 0)) m_out.Send(s, SM::SeminarBoardAllowed(0, s.name));
    // Back in time.
    m_state.lesson.Back(s.name);
}

void Classroom::On(Member& s, const FC::StartLesson&) {
    if (!s.level.IsTeacher() || !s.rooms[0]) return;
    Lesson& lesson = m_state.lesson;
    if (lesson.active) {
        m_out.Send(s, SM::LessonInProgress());
        return;
    }
    std::vector<std::string> present;
    // Only students in room 0 at this moment are passed on; those online elsewhere are not.
    for (const Member* o : m_state.rooms[0].members)
        if (IsStudent(*o)) present.push_back(o->name);
    lesson.Begin(present);
    // Grants and refusals from before the lesson end here. With the map empty and the lesson
    // active, MayDrive admits only moderating levels, which is what the room is told below.
    m_state.classroomPermission.clear();
    m_out.Log("lesson started, " + std::to_string(lesson.onTime.size()) + " students present");
    m_out.To(m_state.rooms[0].members, SM::LessonStarted(lesson.onTime));
    m_out.To(m_state.rooms[0].members, SM::BoardTeachersOnly());
}

void Classroom::On(Member& s, const FC::StartRollCall&) {
    Lesson& lesson = m_state.lesson;
    // A second request while a roll call is open is ignored, so its answers are not cleared and no
    // second timer starts.
    if (!s.level.IsTeacher() || !s.rooms[0] || !lesson.active || lesson.rollCall) return;
    lesson.rollCall = true;
    lesson.answered.clear();
    m_out.To(m_state.rooms[0].members, SM::RollCallStarted());
    Effects::Timer timer;
    // Comes back as the argument of RollCallTimeUp and ties the timer to this lesson.
    timer.serial = lesson.serial;
    m_out.StartTimer(std::move(timer));
}

Effects Classroom::RollCallTimeUp(int serial) {
    EndRollCall(serial);
    return m_out.Take();
}

// Shared by the timer and by EndLesson, so it only queues effects and leaves Take to the outer
// call. When Lesson turns the serial down, nothing is recorded or sent.
void Classroom::EndRollCall(int serial) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.EndRollCall(serial)) return;
    std::string list = SM::RollCallEnded(lesson.answered);
    m_out.Record(list);
    m_out.To(m_state.rooms[0].members, std::move(list));
}

void Classroom::On(Member& s, const FC::AnswerRollCall&) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.rollCall || !s.rooms[0] || !s.level.AnswersRollCall()) return;
    if (!lesson.Answer(s.name, IsStudent(s))) return;
    m_out.To(m_state.rooms[0].members, SM::RollCallAnswer(s.name));
}

void Classroom::On(Member& s, const FC::EndLesson&) {
    Lesson& lesson = m_state.lesson;
    if (!lesson.active) {
        // An administrator may see the last lesson's list.
        if (s.level.IsAdministrator()) m_out.Send(s, SM::LessonEnded(lesson.lastCredits));
        return;
    }
    if (!s.level.IsTeacher() || !s.rooms[0]) return;
    // An open roll call is closed first, so its list is recorded and sent ahead of the credit
    // list.
    if (lesson.rollCall) EndRollCall(lesson.serial);
    const std::vector<std::string> credits = lesson.End();
    m_state.classroomPermission.clear();
    // Temporary blocks last no longer than the lesson; they are lifted for everyone when it ends.
    m_state.temporaryBlocks.clear();
    m_out.Log("lesson ended, " + std::to_string(credits.size()) + " students earn the credit");
    std::string list = SM::LessonEnded(credits);
    m_out.Record(list);
    m_out.To(m_state.rooms[0].members, std::move(list));
    m_out.To(m_state.rooms[0].members, SM::BoardFree());
}

// Reached from RemoveFromRoom and Detach when someone leaves room 0. Without an id from Lesson
// there is no absence to time, and no timer starts.
void Classroom::Absent(const Member& s) {
    Lesson& lesson = m_state.lesson;
    const auto id = lesson.Away(s.name);
    if (!id) return;
    Effects::Timer timer;
    timer.kind = Effects::TimerKind::Absence;
    timer.serial = lesson.serial;
    timer.name = s.name;
    // Carried in the timer because the member's entry may be gone when it fires, and the
    // LostCredit text still needs the level.
    timer.level = s.level.Digit();
    // Tells this absence from a later one of the same name in the same lesson.
    timer.id = *id;
    m_out.StartTimer(std::move(timer));
}

Effects Classroom::AbsenceTimeUp(const std::string& name, int level, int serial, int id) {
    if (!m_state.lesson.AwayTooLong(name, serial, id)) return {};
    const std::string text = SM::LostCredit(name, level);
    m_out.To(m_state.rooms[0].members, text);
    // A member online but outside room 0 is not reached by the room's text and gets it directly.
    if (const Member* o = Online(name); o && !o->rooms[0]) m_out.Send(*o, text);
    return m_out.Take();
}

void Classroom::On(Member& s, const FC::SetBoardPermission& r) {
    // From a teacher or an administrator in the classroom.
    if (!s.level.Moderates() || !s.rooms[0]) return;
    // A refusal is stored as false and not erased, because MayDrive lets an entry override the
    // default. The name need not be online.
    m_state.classroomPermission[r.name] = r.allow;
    m_out.To(m_state.rooms[0].members,
             r.allow ? SM::BoardAllowed(r.name) : SM::BoardForbidden(r.name));
}
