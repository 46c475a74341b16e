// Lesson steps announced by the server. The flags, lines, sounds and the answer countdown are
// the lesson flow's; until it exists the messages are parsed and end here.
#include "rooms/LessonFlow.h"

namespace LessonFlow {
void LessonStarted(CLectornDoc&, CClassroomPage*, const std::string&) {}
void LessonInProgress(CLectornDoc&, CClassroomPage*) {}
void RollCallStarted(CLectornDoc&, CClassroomPage&) {}
void RollCallAnswered(CLectornDoc&, CClassroomPage&, const std::string&) {}
void RollCallEnded(CLectornDoc&, CClassroomPage*, const std::string&) {}
void LessonEnded(CLectornDoc&, CClassroomPage*, const std::string&) {}
void AbsentTooLong(CLectornDoc&, CClassroomPage&, const std::string&, bool) {}
}  // namespace LessonFlow
