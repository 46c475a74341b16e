// Handlers of the administration answers: course-record pieces, user-database refresh, setting
// confirmations and the blocked-address lists.
#include "net/CLectornDoc.h"

void CLectornDoc::OnCourseRecordPiece(const FromServer::CourseRecordPiece&) {}
void CLectornDoc::OnUserDatabaseRefreshed(const FromServer::UserCounts&) {}
void CLectornDoc::OnRoomOpenStatesChanged() {}
void CLectornDoc::OnTeacherPasswordChanged() {}
void CLectornDoc::OnSystemMessageChanged() {}
void CLectornDoc::OnBlockedAddressLists(const std::optional<FromServer::BlockLists>&) {}
