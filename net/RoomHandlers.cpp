// Handlers of presence, room membership, seminar-room states, notices and chat routing.
#include "net/CLectornDoc.h"

void CLectornDoc::OnServerNotice(const ProtocolMessage&) {}
void CLectornDoc::OnOtherUserOnline(const ProtocolMessage&) {}
void CLectornDoc::OnUserConnectionDropped(const ProtocolMessage&) {}
void CLectornDoc::OnUserLeftServer(const ProtocolMessage&) {}
void CLectornDoc::OnRoomOpenStates(const ProtocolMessage& m) {
    // The mask starts right after the code; bit k is seminar room k, bits 0 and 11 up are unused.
    const int mask = TextToInt(std::string_view(m.Text()).substr(5));
    for (int k = 1; k <= 10; ++k) m_roomOpen[static_cast<std::size_t>(k)] = ((mask >> k) & 1) != 0;
    if (m_refreshLobby) m_refreshLobby();
}
void CLectornDoc::OnPublicChat(const ProtocolMessage&) {}
void CLectornDoc::OnPrivateChat(const ProtocolMessage&) {}
void CLectornDoc::OnPrivateChatRefused(const ProtocolMessage&) {}
void CLectornDoc::OnPrivateChatUndelivered(const ProtocolMessage&) {}
void CLectornDoc::OnUserEnteredRoom(const ProtocolMessage&) {}
void CLectornDoc::OnUserLeftRoom(const ProtocolMessage&) {}
void CLectornDoc::OnUserPresentInRoom(const ProtocolMessage&) {}
void CLectornDoc::OnUserRemoved(const ProtocolMessage&) {}
void CLectornDoc::OnUserWarned(const ProtocolMessage&) {}
