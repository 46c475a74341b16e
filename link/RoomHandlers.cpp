// Handlers of presence, room membership, seminar-room states, notices and chat routing.
#include <QApplication>
#include <QWidget>

#include "core/board/BoardPanel.h"
#include "core/chat/ChatLines.h"
#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "link/PrivateChatHost.h"
#include "link/RoomHost.h"
#include "platform/AppState.h"
#include "platform/Notifier.h"
#include "platform/SoundTable.h"
#include "platform/io/GbkCodec.h"

namespace {

// Each text starts with a space because it is appended straight to the decoded name: "abc" gives
// "abc 进来了。".
const QString kEnteredText = QStringLiteral(" 进来了。");
const QString kDroppedText = QStringLiteral(" 断线。");
const QString kLeftText = QStringLiteral(" 离开了。");
constexpr std::uint32_t kNoticeRgb = 0x0000FF;
constexpr std::uint32_t kEnteredRgb = 0x007F00;
constexpr std::uint32_t kLeftRgb = 0xC00000;

// [010] and [210]: the name leaves the room's list, with its line when it was listed there (a
// name that was not listed has not left this room).
void RemoveListed(RoomState* room, RoomHost* page, const AppState& app, const std::string& name) {
    // The member is removed before the page and the setting are looked at, so the list stays right
    // even when no line is shown.
    if (!room || !room->RemoveMember(name)) return;
    if (page && app.settings.showEnterExit)
        page->AppendChatLine(GbkCodec::Decode(name) + kLeftText, kLeftRgb, false, false, true);
}

}  // namespace

// Notices go to the page of room 0 and are dropped when it has none; the second, empty append
// leaves a blank line after the notice.
void CLectornDoc::OnServerNotice(const FromServer::Notice& m) {
    RoomHost* page = RoomPage(0);
    if (!page) return;
    page->AppendChatLine(GbkCodec::Decode(m.text), kNoticeRgb, true, false, true);
    page->AppendChatLine(QString(), kNoticeRgb, true, false, true);
}

// The raw bytes of the name pick the window, while the line shown in it carries the decoded name.
void CLectornDoc::NotifyPartner(const std::string& name, const QString& text, std::uint32_t rgb) {
    if (m_host) m_host->PrivateChats().NotifyPartner(name, GbkCodec::Decode(name) + text, rgb);
}

void CLectornDoc::OnOtherUserOnline(const FromServer::UserOnline& m) {
    NotifyPartner(m.name, kEnteredText, kEnteredRgb);
}

void CLectornDoc::OnUserConnectionDropped(const FromServer::NamedUser& m) {
    NotifyPartner(m.name, kDroppedText, kLeftRgb);
}

// The user may be listed in several rooms, so every room from 0 to kMaxRoom inclusive is tried,
// and each one that listed the name gets its own line.
void CLectornDoc::OnUserLeftServer(const FromServer::NamedUser& m) {
    NotifyPartner(m.name, kLeftText, kLeftRgb);
    for (int room = 0; room <= kMaxRoom; ++room)
        RemoveListed(m_state.Room(room), RoomPage(room), m_app, m.name);
}

void CLectornDoc::OnRoomOpenStates(const FromServer::RoomOpenStates& m) {
    m_state.SetRoomOpenStates(m.open);
}

void CLectornDoc::OnPublicChat(const FromServer::PublicChat& m) {
    RoomHost* page = RoomPage(m.room);
    if (!page) return;
    // The prefix does not end the line, so the name and text that follow continue on it.
    if (m_app.settings.chatTimes)
        page->AppendChatLine(m_app.ChatTimePrefixText(), kChatTimeRgb, false, false, false);
    ShowPublicChat(*page, m.name, m.level, m.text);
    page->ChatLineShown();
    // An empty own name must stop here: QString::contains finds an empty string in any text, so
    // every line would raise an alert.
    if (m_state.IsOwnName(m.name) || m_state.UserName().empty()) return;
    // Compared as characters: a byte match could straddle two double-byte characters.
    const QString text = GbkCodec::Decode(m.text);
    // This is a case-sensitive substring test: a user "Ann" is alerted by "Anna" too, but not by
    // "ann".
    if (text.contains(GbkCodec::Decode(m_state.UserName()))) AlertUser(*page, m.name, text);
}

void CLectornDoc::AlertUser(RoomHost& page, const std::string& sender, const QString& text) {
    QWidget* main = m_host ? m_host->Window() : nullptr;
    // activeWindow() is null while another program is in front, so the alert goes ahead then; it
    // also does when another window of this client is the active one.
    if (!main || QApplication::activeWindow() == main->window()) return;
    if (Notifier* notifier = m_app.platform.notifier) {
        notifier->AlertWindow(main->window());
        notifier->Notify(GbkCodec::Decode(sender), text);
    }
    // Outside the notifier check, so the sound is requested even where the platform has no
    // notifier.
    PlayPageSound(m_app, AppSound::System, page.Board().SoundOn());
}

void CLectornDoc::OnPrivateChat(const FromServer::PrivateLine& m) {
    const bool toMe = m_state.IsOwnName(m.to);
    // Only lines addressed to this user are turned away, and the sender is told; the echo of a
    // line sent to someone else still shows.
    if (m_app.doNotDisturb && toMe) {
        SendText(ToServer::DoNotDisturbReply(m.from, m.to));
        return;
    }
    // Our own line comes back as the server's echo.
    const bool own = m_state.IsOwnName(m.from);
    if (!toMe && !own) return;
    // The window belongs to the other side: for user A, both A to B and B to A land in the window
    // of B.
    if (m_host) m_host->PrivateChats().ShowLine(own ? m.to : m.from, m.from, m.text, own);
}

void CLectornDoc::OnPrivateChatRefused(const FromServer::PrivateRefusal& m) {
    if (m_state.IsOwnName(m.me) && m_host) m_host->PrivateChats().ShowRefusal(m.other);
}

void CLectornDoc::OnPrivateChatUndelivered(const FromServer::PrivateUndelivered& m) {
    if (m_state.IsOwnName(m.me) && m_host) m_host->PrivateChats().ShowUndelivered(m.other, m.text);
}

void CLectornDoc::OnUserEnteredRoom(const FromServer::RoomMember& m) {
    RoomState* room = m_state.Room(m.room);
    if (!room) return;
    room->AddMember(m.name, m.level, m.origin);
    RoomHost* page = RoomPage(m.room);
    if (!page || !m_app.settings.showEnterExit) return;
    page->AppendChatLine(GbkCodec::Decode(m.name) + kEnteredText, kEnteredRgb, false, false, true);
}

void CLectornDoc::OnUserLeftRoom(const FromServer::RoomUser& m) {
    RemoveListed(m_state.Room(m.room), RoomPage(m.room), m_app, m.name);
}

// Updates the list as OnUserEnteredRoom does but never writes an entry line, whatever
// showEnterExit says.
void CLectornDoc::OnUserPresentInRoom(const FromServer::RoomMember& m) {
    if (RoomState* room = m_state.Room(m.room)) room->AddMember(m.name, m.level, m.origin);
}

// Only the page is told; the room's member list is not changed here.
void CLectornDoc::OnUserRemoved(const FromServer::RoomUser& m) {
    if (RoomHost* page = RoomPage(m.room)) page->UserRemoved(m.name);
}

void CLectornDoc::OnUserWarned(const FromServer::RoomUser& m) {
    if (RoomHost* page = RoomPage(m.room)) page->UserWarned(m.name);
}
