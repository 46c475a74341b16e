// The lesson steps the server announces (start, roll call, answers, end and credits, absence),
// reached from the dispatcher once each message has been parsed. `page` is the classroom page
// or null when none is open.
#pragma once

#include <string>

class CClassroomPage;
class CLectornDoc;

namespace LessonFlow {
void LessonStarted(CLectornDoc& doc, CClassroomPage* page, const std::string& names);    // [300]
void LessonInProgress(CLectornDoc& doc, CClassroomPage* page);                           // [313]
void RollCallStarted(CLectornDoc& doc, CClassroomPage& page);                            // [305]
void RollCallAnswered(CLectornDoc& doc, CClassroomPage& page, const std::string& name);  // [105]
void RollCallEnded(CLectornDoc& doc, CClassroomPage* page, const std::string& names);    // [316]
void LessonEnded(CLectornDoc& doc, CClassroomPage* page, const std::string& names);      // [306]
// [008]: `own` when the name is this user's.
void AbsentTooLong(CLectornDoc& doc, CClassroomPage& page, const std::string& name, bool own);
}  // namespace LessonFlow
