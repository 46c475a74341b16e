// Handlers of the shared boards, the lesson and the board permissions.
#include "net/CLectornDoc.h"

void CLectornDoc::OnWholeBoard(const ProtocolMessage&) {}
void CLectornDoc::OnGameLoaded(const ProtocolMessage&) {}
void CLectornDoc::OnMovePlayed(const ProtocolMessage&) {}
void CLectornDoc::OnStepBack(const ProtocolMessage&) {}
void CLectornDoc::OnStepForward(const ProtocolMessage&) {}
void CLectornDoc::OnGoToFirstMove(const ProtocolMessage&) {}
void CLectornDoc::OnGoToLastMove(const ProtocolMessage&) {}
void CLectornDoc::OnBoardCleared(const ProtocolMessage&) {}
void CLectornDoc::OnJumpToMove(const ProtocolMessage&) {}
void CLectornDoc::OnMarkSet(const ProtocolMessage&) {}
void CLectornDoc::OnAbsentTooLong(const ProtocolMessage&) {}
void CLectornDoc::OnRollCallAnswered(const ProtocolMessage&) {}
void CLectornDoc::OnLessonStarted(const ProtocolMessage&) {}
void CLectornDoc::OnRollCallStarted(const ProtocolMessage&) {}
void CLectornDoc::OnLessonEnded(const ProtocolMessage&) {}
void CLectornDoc::OnLessonInProgress(const ProtocolMessage&) {}
void CLectornDoc::OnRollCallEnded(const ProtocolMessage&) {}
void CLectornDoc::OnBoardUseAllowed(const ProtocolMessage&) {}
void CLectornDoc::OnBoardUseForbidden(const ProtocolMessage&) {}
void CLectornDoc::OnBoardOpenToAll(const ProtocolMessage&) {}
void CLectornDoc::OnBoardTeachersOnly(const ProtocolMessage&) {}
void CLectornDoc::OnSeminarBoardAllowed(const ProtocolMessage&) {}
