// Handlers of the administration answers: course-record pieces, user-database refresh, setting
// confirmations and the blocked-address lists.
#include "net/CLectornDoc.h"

void CLectornDoc::OnCourseRecordPiece(const ProtocolMessage&) {}
void CLectornDoc::OnUserDatabaseRefreshed(const ProtocolMessage&) {}
void CLectornDoc::OnRoomOpenStatesChanged(const ProtocolMessage&) {}
void CLectornDoc::OnTeacherPasswordChanged(const ProtocolMessage&) {}
void CLectornDoc::OnSystemMessageChanged(const ProtocolMessage&) {}
void CLectornDoc::OnBlockedAddressLists(const ProtocolMessage&) {}
