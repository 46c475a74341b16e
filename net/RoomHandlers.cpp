// Handlers of presence, room membership, seminar-room states, notices and chat routing.
#include <optional>
#include <utility>

#include "app/AppState.h"
#include "net/CLectornDoc.h"
#include "net/RoomPages.h"
#include "platform/GbkCodec.h"
#include "rooms/RoomNotices.h"

namespace {

const QString kEnteredText = QStringLiteral(" 进来了。");
const QString kDroppedText = QStringLiteral(" 断线。");
const QString kLeftText = QStringLiteral(" 离开了。");
constexpr std::uint32_t kNoticeRgb = 0x0000FF;
constexpr std::uint32_t kEnteredRgb = 0x007F00;
constexpr std::uint32_t kLeftRgb = 0xC00000;
constexpr std::uint32_t kChatFrameRgb = 0x0000FF;

std::uint32_t ChatTextRgb(int level) {
    switch (level) {
        case 4:
            return 0x7F00FF;
        case 5:
            return 0xA52A2A;
        default:
            return 0x000000;
    }
}

// A brace value that is present and not empty.
std::optional<std::string> NonEmptyBrace(const ProtocolMessage& m) {
    auto name = m.Brace();
    if (!name || name->empty()) return std::nullopt;
    return name;
}

// [209] and [211]: the user's row on the room's page; the page and name when it was listed.
struct ListedUser {
    CClassroomPage* page;
    std::string name;
};
std::optional<ListedUser> ListUser(const CLectornDoc& doc, const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(doc, m);
    const auto name = m.Brace();
    const auto origin = m.Angle();
    if (!page || !name || !m.Paren() || !origin) return std::nullopt;
    page->AddUser(*name, m.LevelDigit(), *origin);
    return ListedUser{page, *name};
}

// [101], [104] and [106]: the brace and angle values, both non-empty.
std::optional<std::pair<std::string, std::string>> BraceAndAngle(const ProtocolMessage& m) {
    auto brace = m.Brace();
    auto angle = m.Angle();
    if (!brace || brace->empty() || !angle || angle->empty()) return std::nullopt;
    return std::pair{std::move(*brace), std::move(*angle)};
}

}  // namespace

void CLectornDoc::OnServerNotice(const ProtocolMessage& m) {
    const auto text = NonEmptyBrace(m);
    if (!text) return;
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    page->AppendChatLine(GbkCodec::Decode(*text), kNoticeRgb, true, false, true);
    page->AppendChatLine(QString(), kNoticeRgb, true, false, true);
}

void CLectornDoc::OnOtherUserOnline(const ProtocolMessage& m) {
    // The caller has checked the three fields.
    const std::string name = *m.Brace();
    PrivateChat::NotifyPartner(*this, name, GbkCodec::Decode(name) + kEnteredText, kEnteredRgb);
}

void CLectornDoc::OnUserConnectionDropped(const ProtocolMessage& m) {
    const auto name = m.Brace();
    if (!name || !m.Paren()) return;
    PrivateChat::NotifyPartner(*this, *name, GbkCodec::Decode(*name) + kDroppedText, kLeftRgb);
}

void CLectornDoc::OnUserLeftServer(const ProtocolMessage& m) {
    const auto name = NonEmptyBrace(m);
    if (!name) return;
    PrivateChat::NotifyPartner(*this, *name, GbkCodec::Decode(*name) + kLeftText, kLeftRgb);
    for (int room = 0; room <= kMaxRoom; ++room) {
        if (CClassroomPage* page = RoomPage(*this, room)) page->RemoveUser(*name);
    }
}

void CLectornDoc::OnRoomOpenStates(const ProtocolMessage& m) {
    // The mask starts right after the code; bit k is seminar room k, bits 0 and 11 up are unused.
    const int mask = TextToInt(std::string_view(m.Text()).substr(5));
    for (int k = 1; k <= 10; ++k) m_roomOpen[static_cast<std::size_t>(k)] = ((mask >> k) & 1) != 0;
    if (m_refreshLobby) m_refreshLobby();
}

void CLectornDoc::OnPublicChat(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(*this, m);
    const auto name = m.Brace();
    const auto level = m.Angle();
    const auto text = m.TailAfterAngle();
    if (!page || !name || !m.Paren() || !level || !text) return;
    page->AppendChatLine(QStringLiteral("<"), kChatFrameRgb, false, false, false);
    page->AppendChatLine(GbkCodec::Decode(*name), kChatFrameRgb, true, false, false);
    page->AppendChatLine(QStringLiteral("> "), kChatFrameRgb, false, false, false);
    page->AppendChatLine(GbkCodec::Decode(*text), ChatTextRgb(TextToInt(*level)), false, false,
                         true);
}

void CLectornDoc::OnPrivateChat(const ProtocolMessage& m) {
    const auto names = BraceAndAngle(m);  // to, from
    if (!names) return;
    PrivateChat::LineReceived(*this, names->first, names->second,
                              m.TailAfterAngle().value_or(std::string()));
}

void CLectornDoc::OnPrivateChatRefused(const ProtocolMessage& m) {
    const auto names = BraceAndAngle(m);  // me, other
    if (names) PrivateChat::Refused(*this, names->first, names->second);
}

void CLectornDoc::OnPrivateChatUndelivered(const ProtocolMessage& m) {
    const auto names = BraceAndAngle(m);  // other, me
    if (!names) return;
    PrivateChat::Undelivered(*this, names->first, names->second,
                             m.TailAfterAngle().value_or(std::string()));
}

void CLectornDoc::OnUserEnteredRoom(const ProtocolMessage& m) {
    const auto listed = ListUser(*this, m);
    if (!listed || !m_app.settings.showEnterExit) return;
    listed->page->AppendChatLine(GbkCodec::Decode(listed->name) + kEnteredText, kEnteredRgb, false,
                                 false, true);
}

void CLectornDoc::OnUserLeftRoom(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(*this, m);
    const auto name = m.Brace();
    if (!page || !name || !m.Paren()) return;
    page->RemoveUser(*name);
}

void CLectornDoc::OnUserPresentInRoom(const ProtocolMessage& m) { ListUser(*this, m); }

void CLectornDoc::OnUserRemoved(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(*this, m);
    const auto name = NonEmptyBrace(m);
    if (!page || !name) return;
    UserActions::UserRemoved(*this, *page, *name);
}

void CLectornDoc::OnUserWarned(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(*this, m);
    const auto name = NonEmptyBrace(m);
    if (!page || !name) return;
    UserActions::UserWarned(*this, *page, *name);
}
