// Handlers of presence, room membership, seminar-room states, notices and chat routing.
#include "net/CLectornDoc.h"

void CLectornDoc::OnServerNotice(const ProtocolMessage&) {}
void CLectornDoc::OnOtherUserOnline(const ProtocolMessage&) {}
void CLectornDoc::OnUserConnectionDropped(const ProtocolMessage&) {}
void CLectornDoc::OnUserLeftServer(const ProtocolMessage&) {}
void CLectornDoc::OnRoomOpenStates(const ProtocolMessage&) {}
void CLectornDoc::OnPublicChat(const ProtocolMessage&) {}
void CLectornDoc::OnPrivateChat(const ProtocolMessage&) {}
void CLectornDoc::OnPrivateChatRefused(const ProtocolMessage&) {}
void CLectornDoc::OnPrivateChatUndelivered(const ProtocolMessage&) {}
void CLectornDoc::OnUserEnteredRoom(const ProtocolMessage&) {}
void CLectornDoc::OnUserLeftRoom(const ProtocolMessage&) {}
void CLectornDoc::OnUserPresentInRoom(const ProtocolMessage&) {}
void CLectornDoc::OnUserRemoved(const ProtocolMessage&) {}
void CLectornDoc::OnUserWarned(const ProtocolMessage&) {}
