// The document's link operations and the dispatcher's one switch on the server's codes.
#include "link/CLectornDoc.h"

#include "link/DocumentHost.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/CustomPhraseFile.h"

CLectornDoc::CLectornDoc(AppState& app, QObject* parent)
    : QObject(parent),
      m_app(app),
      m_link(std::make_unique<ServerLink>(*this, app.platform)),
      m_keeper(std::make_unique<SessionKeeper>(*this)) {
    // Without the flag the phrases keep the empty set from the member's initializer.
    if (m_app.loadCustomPhrases) m_customPhrases = LoadCustomPhrases(m_app);
}

CLectornDoc::~CLectornDoc() {
    // The windows may be gone already; a failing logout must not reach them.
    m_host = nullptr;
    m_keeper->SessionEnded(SessionEnd::OwnLogout);
    // With m_host null, PromptParent gives no window, RoomPage finds no page, and a
    // ResetConnection run from the logout starts no login.
    if (m_state.LoggedIn()) Disconnect();
    // Release quietly whatever is left (a pending connect, a Broken socket).
    m_link->Release();
}

void CLectornDoc::Disconnect() {
    if (m_link->HasSocket()) {
        const std::uint64_t generation = m_link->Generation();
        if (m_link->IsSendOpen()) {
            // The name is read here because LogOut comes only further down. A link that has a
            // socket but is not open for sending skips this message and is just released.
            SendText(ToServer::Logout(m_state.UserName()));
            // The logout's failure handling may have reset and reconnected already; that new
            // link and its login are not ours to tear down.
            if (m_link->Generation() != generation) return;
        }
        m_link->Release();
    }
    // Runs without a socket too, so title and login state are reset in either case. LinkClosed
    // comes last: its slots already see the logged-out state.
    m_app.titleText = kProductTitle;
    m_state.LogOut();
    emit LinkClosed();
}

void CLectornDoc::ResetConnection(bool reconnect) {
    // The counter is never lowered, so it numbers the runs. Say the outer run takes 1 and its
    // logout fails into a second run: that one takes 2, finishes and may start a login. Back in
    // the outer run 1 != 2, and it stops before starting another.
    const int depth = ++m_resetDepth;
    Disconnect();
    // A reset run from inside this one (a failed logout's prompt, a box opened by an observer
    // of the logout) has done the rest already, and its reconnect is not ours to replace.
    if (depth != m_resetDepth) return;
    if (reconnect && m_host) m_host->StartLogin();
}

void CLectornDoc::LeaveClassroom() {
    // The link is closed here only when there is no host or the host's own leave command returns
    // false.
    if (!m_host || !m_host->LeaveClassroom()) Disconnect();
}

QWidget* CLectornDoc::PromptParent() { return m_host ? m_host->Window() : nullptr; }

void CLectornDoc::Reconnect() {
    // Three steps in order: nothing to do while logged in, then the keeper's own attempt, and the
    // host's login only when the keeper returns false.
    if (m_state.LoggedIn() || m_keeper->ReconnectNow()) return;
    if (m_host) m_host->StartLogin();
}

RoomHost* CLectornDoc::RoomPage(int room) const {
    // The room's state is checked before the host is asked, so a page returned here means
    // m_state.Room(room) is not null. AnnounceBoardUse relies on that when it dereferences the
    // state without a check.
    return m_host && m_state.Room(room) ? m_host->FindRoom(room) : nullptr;
}

const RoomState& CLectornDoc::OpenRoomPage(int room) { return m_state.OpenRoom(room); }

void CLectornDoc::CloseRoomPage(int room) { m_state.CloseRoom(room); }

void CLectornDoc::RoomPageEntered(int room) {
    RoomState* state = m_state.Room(room);
    // Room 0, the classroom, is left out: its permission follows the server's messages. For room
    // 3, a closed room gives true to a registered user and false to a guest. The value is set
    // directly, so OwnBoardPermissionChanged is not emitted.
    if (room >= 1 && state)
        state->SetMayUseBoard(m_state.RoomOpen(room) || m_state.Level().IsRegistered());
}

int CLectornDoc::TakePrivateSlot(std::string partner) {
    return m_state.TakePrivateSlot(std::move(partner));
}

void CLectornDoc::FreePrivateSlot(int slot) { m_state.FreePrivateSlot(slot); }

void CLectornDoc::StartLesson() {
    SendText(ToServer::StartLesson());
    m_state.ResumeLesson();
}

void CLectornDoc::EndOwnRollCall() { m_state.EndRollCall(); }

void CLectornDoc::DefineCustomPhrase(int slot, std::string text) {
    // The range is checked while the slot is still signed; cast first, -1 would become a huge
    // index.
    if (slot < 0 || slot >= static_cast<int>(m_customPhrases.size())) return;
    m_customPhrases[static_cast<std::size_t>(slot)] = std::move(text);
    // The whole set is written, not just the changed slot, and the new phrase stays in memory
    // whatever becomes of the file.
    SaveCustomPhrases(m_app, m_customPhrases);
}

namespace {

// Runs `handler` with the decoded message; a text that did not decode is ignored.
template <class Doc, class T>
void Run(Doc& doc, const std::optional<T>& decoded, void (Doc::*handler)(const T&)) {
    // T is deduced from both the decoded value and the handler, so pairing a decoder with a
    // handler of another message type does not compile. The handlers may be private, since their
    // pointers are formed inside a member function.
    if (decoded) (doc.*handler)(*decoded);
}

}  // namespace

void CLectornDoc::HandleServerMessage(const std::string& text) {
    // Bad input is dropped in two stages: a text that is not recognised ends here, and one whose
    // fields do not decode ends in Run. The optional must outlive the switch, as m refers into it.
    const auto message = ProtocolMessage::Recognise(text);
    if (!message) return;
    const ProtocolMessage& m = *message;
    namespace F = FromServer;
    using C = MessageCode;
    // One line per code, so the table reads at a glance.
    // clang-format off
    switch (m.Code()) {
        case C::Notice: Run(*this, F::DecodeNotice(m), &CLectornDoc::OnServerNotice); break;
        case C::KeepAlive: OnKeepAliveProbe(); break;
        case C::UserOnline: Run(*this, F::DecodeUserOnline(m), &CLectornDoc::OnUserOnline); break;
        // Shares its decoder with UserOnline, as both carry the same fields; only the handler
        // differs.
        case C::LoginConfirmed: Run(*this, F::DecodeUserOnline(m), &CLectornDoc::OnLoginConfirmed); break;
        case C::LoggedInElsewhere: OnLoggedInElsewhere(); break;
        case C::AbsentTooLong: Run(*this, F::DecodeAbsentTooLong(m), &CLectornDoc::OnAbsentTooLong); break;
        case C::ConnectionDropped: Run(*this, F::DecodeConnectionDropped(m), &CLectornDoc::OnUserConnectionDropped); break;
        case C::LeftServer: Run(*this, F::DecodeLeftServer(m), &CLectornDoc::OnUserLeftServer); break;
        // This decoder returns a plain value, as DecodeNameList does below, so the handler is
        // called without Run and has no failed decode to skip.
        case C::RoomOpenStates: OnRoomOpenStates(F::DecodeRoomOpenStates(m)); break;
        case C::PublicChat: Run(*this, F::DecodePublicChat(m), &CLectornDoc::OnPublicChat); break;
        case C::PrivateChat: Run(*this, F::DecodePrivateLine(m), &CLectornDoc::OnPrivateChat); break;
        case C::PrivateRefused: Run(*this, F::DecodePrivateRefusal(m), &CLectornDoc::OnPrivateChatRefused); break;
        case C::RollCallAnswer: Run(*this, F::DecodeRollCallAnswer(m), &CLectornDoc::OnRollCallAnswered); break;
        case C::PrivateUndelivered: Run(*this, F::DecodePrivateUndelivered(m), &CLectornDoc::OnPrivateChatUndelivered); break;
        // The ten board codes become one BoardEvent variant. OnBoardEvent picks the page by the
        // event's room and treats only a whole board specially.
        case C::WholeBoard:
        case C::LoadGame:
        case C::PlayMove:
        case C::StepBack:
        case C::StepForward:
        case C::GoToFirstMove:
        case C::GoToLastMove:
        case C::ClearBoard:
        case C::JumpToMove:
        case C::SetMark: Run(*this, F::DecodeBoardEvent(m), &CLectornDoc::OnBoardEvent); break;
        case C::EnterRoom: Run(*this, F::DecodeRoomMember(m), &CLectornDoc::OnUserEnteredRoom); break;
        case C::LeaveRoom: Run(*this, F::DecodeLeftRoom(m), &CLectornDoc::OnUserLeftRoom); break;
        case C::PresentInRoom: Run(*this, F::DecodeRoomMember(m), &CLectornDoc::OnUserPresentInRoom); break;
        case C::StartLesson: OnLessonStarted(F::DecodeNameList(m)); break;
        case C::AllowBoardUse: Run(*this, F::DecodeBoardUse(m), &CLectornDoc::OnBoardUseAllowed); break;
        case C::ForbidBoardUse: Run(*this, F::DecodeBoardUse(m), &CLectornDoc::OnBoardUseForbidden); break;
        case C::BoardOpenToAll: OnBoardOpenToAll(); break;
        case C::BoardTeachersOnly: OnBoardTeachersOnly(); break;
        case C::StartRollCall: OnRollCallStarted(); break;
        case C::EndLesson: OnLessonEnded(F::DecodeNameList(m)); break;
        case C::RemoveUser: Run(*this, F::DecodeModeration(m), &CLectornDoc::OnUserRemoved); break;
        case C::WarnUser: Run(*this, F::DecodeModeration(m), &CLectornDoc::OnUserWarned); break;
        case C::CourseRecord: Run(*this, F::DecodeCourseRecordPiece(m), &CLectornDoc::OnCourseRecordPiece); break;
        case C::SeminarBoardAllowed: Run(*this, F::DecodeSeminarBoardAllowed(m), &CLectornDoc::OnSeminarBoardAllowed); break;
        case C::LessonInProgress: OnLessonInProgress(); break;
        case C::RollCallEnded: OnRollCallEnded(F::DecodeNameList(m)); break;
        case C::RefreshUserDatabase: Run(*this, F::DecodeUserCounts(m), &CLectornDoc::OnUserDatabaseRefreshed); break;
        case C::SetRoomOpenStates: OnRoomOpenStatesChanged(); break;
        case C::SetTeacherPassword: OnTeacherPasswordChanged(); break;
        case C::SetSystemMessage: OnSystemMessageChanged(); break;
        // These refusals are told apart by the code alone, so it is all the handler gets.
        // ClientTooOld has fields of its own to decode and goes through Run.
        case C::WrongPassword:
        case C::AddressBlocked:
        case C::AccountBlocked:
        case C::NoGuestsInLesson:
        case C::NoSuchAccount:
        case C::ServerStopping: OnLoginRefused(m.Code()); break;
        case C::ClientTooOld: Run(*this, F::DecodeClientTooOld(m), &CLectornDoc::OnClientTooOld); break;
        // Bypasses Run on purpose: the handler takes the optional itself, so an empty result still
        // reaches the dialog through BlockListsArrived instead of being dropped.
        case C::BlockedAddresses: OnBlockedAddressLists(F::DecodeBlockLists(m)); break;
        default: break;  // not a server-to-client code
    }
    // clang-format on
}
