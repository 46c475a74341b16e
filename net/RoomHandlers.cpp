// Handlers of presence, room membership, seminar-room states, notices and chat routing.
#include "net/CLectornDoc.h"
#include "net/RoomPages.h"
#include "platform/AppState.h"
#include "platform/GbkCodec.h"
#include "records/BoardEvents.h"
#include "rooms/RoomNotices.h"

namespace {

// Turns the server's messages about people, rooms and chat into changes on room pages, in private
// chats and in the lobby. A handler that concerns a page looks it up through RoomPage and drops
// the message when there is none. News about one person goes to PrivateChat. Names are handed on
// as the bytes received and decoded here only to build a line of text.
const QString kEnteredText = QStringLiteral(" 进来了。");
const QString kDroppedText = QStringLiteral(" 断线。");
const QString kLeftText = QStringLiteral(" 离开了。");
constexpr std::uint32_t kNoticeRgb = 0x0000FF;
constexpr std::uint32_t kEnteredRgb = 0x007F00;
constexpr std::uint32_t kLeftRgb = 0xC00000;

// [209] and [211]: the user's row on the room's page; the page when it was listed.
CClassroomPage* ListUser(const CLectornDoc& doc, const FromServer::RoomMember& m) {
    CClassroomPage* page = RoomPage(doc, m.room);
    if (page) page->AddUser(m.name, m.level, m.origin);
    return page;
}

}  // namespace

void CLectornDoc::OnServerNotice(const FromServer::Notice& m) {
    // A notice carries no room number; it is shown on the page of room 0.
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    page->AppendChatLine(GbkCodec::Decode(m.text), kNoticeRgb, true, false, true);
    // An empty line sets the notice apart from the chat that follows.
    page->AppendChatLine(QString(), kNoticeRgb, true, false, true);
}

void CLectornDoc::OnOtherUserOnline(const FromServer::UserOnline& m) {
    PrivateChat::NotifyPartner(*this, m.name, GbkCodec::Decode(m.name) + kEnteredText, kEnteredRgb);
}

// Tells only the private chat; unlike OnUserLeftServer, this leaves the user's rows on the room
// pages.
void CLectornDoc::OnUserConnectionDropped(const FromServer::NamedUser& m) {
    PrivateChat::NotifyPartner(*this, m.name, GbkCodec::Decode(m.name) + kDroppedText, kLeftRgb);
}

void CLectornDoc::OnUserLeftServer(const FromServer::NamedUser& m) {
    PrivateChat::NotifyPartner(*this, m.name, GbkCodec::Decode(m.name) + kLeftText, kLeftRgb);
    // The message names no room, so each number up to and including kMaxRoom is tried, and those
    // without a page are skipped.
    for (int room = 0; room <= kMaxRoom; ++room) {
        if (CClassroomPage* page = RoomPage(*this, room)) page->RemoveUser(m.name);
    }
}

void CLectornDoc::OnRoomOpenStates(const FromServer::RoomOpenStates& m) {
    // Stored before the callback runs, so a lobby that reads the states while refreshing finds the
    // new ones.
    m_roomOpen = m.open;
    if (m_refreshLobby) m_refreshLobby();
}

void CLectornDoc::OnPublicChat(const FromServer::PublicChat& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
    ShowPublicChat(*page, m.name, m.level, m.text);
}

void CLectornDoc::OnPrivateChat(const FromServer::PrivateLine& m) {
    PrivateChat::LineReceived(*this, m.to, m.from, m.text);
}

void CLectornDoc::OnPrivateChatRefused(const FromServer::PrivateRefusal& m) {
    PrivateChat::Refused(*this, m.me, m.other);
}

void CLectornDoc::OnPrivateChatUndelivered(const FromServer::PrivateUndelivered& m) {
    // The other user comes first here, while Refused takes the own name first.
    PrivateChat::Undelivered(*this, m.other, m.me, m.text);
}

void CLectornDoc::OnUserEnteredRoom(const FromServer::RoomMember& m) {
    // Listing comes before the settings test: with showEnterExit off the user still gets a row,
    // and only the chat line is left out.
    CClassroomPage* page = ListUser(*this, m);
    if (!page || !m_app.settings.showEnterExit) return;
    page->AppendChatLine(GbkCodec::Decode(m.name) + kEnteredText, kEnteredRgb, false, false, true);
}

void CLectornDoc::OnUserLeftRoom(const FromServer::RoomUser& m) {
    if (CClassroomPage* page = RoomPage(*this, m.room)) page->RemoveUser(m.name);
}

// Lists the user as OnUserEnteredRoom does, but without a chat line.
void CLectornDoc::OnUserPresentInRoom(const FromServer::RoomMember& m) { ListUser(*this, m); }

void CLectornDoc::OnUserRemoved(const FromServer::RoomUser& m) {
    if (CClassroomPage* page = RoomPage(*this, m.room))
        UserActions::UserRemoved(*this, *page, m.name);
}

void CLectornDoc::OnUserWarned(const FromServer::RoomUser& m) {
    if (CClassroomPage* page = RoomPage(*this, m.room))
        UserActions::UserWarned(*this, *page, m.name);
}
