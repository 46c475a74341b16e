// The document's link operations and the dispatcher's one switch on the server's codes.
#include "net/CLectornDoc.h"

#include "app/AppState.h"
#include "app/CLectornApp.h"
#include "rooms/ChatCommands.h"

CLectornDoc::CLectornDoc(AppState& app, QObject* parent)
    : QObject(parent), m_app(app), m_link(std::make_unique<ServerLink>(*this, app.platform)) {
    if (m_app.loadCustomPhrases) m_customPhrases = ChatCommands::LoadCustomPhrases(m_app);
}

CLectornDoc::~CLectornDoc() {
    CloseAllPrivateChats();
    // The lobby and the login code may be gone already; a failing logout must not reach them.
    m_refreshLobby = nullptr;
    m_startLogin = nullptr;
    if (m_loggedIn) Disconnect();
    // Release quietly whatever is left (a pending connect, a Broken socket).
    m_link->Release();
}

void CLectornDoc::Disconnect() {
    if (m_link->HasSocket()) {
        const std::uint64_t generation = m_link->Generation();
        if (m_link->IsSendOpen()) {
            SendText(ToServer::Logout(m_userName));
            // The logout's failure handling may have reset and reconnected already; that new
            // link and its login are not ours to tear down.
            if (m_link->Generation() != generation) return;
        }
        m_link->Release();
    }
    m_loggedIn = false;
    m_app.titleText = CLectornApp::kTitle;
}

void CLectornDoc::ResetConnection(bool reconnect) {
    const int depth = ++m_resetDepth;
    Disconnect();
    // A reset run from inside this one (a failed logout's prompt, a box in the lobby's refresh)
    // has done the rest already, and its reconnect is not ours to replace.
    if (depth != m_resetDepth) return;
    if (m_refreshLobby) m_refreshLobby();
    if (depth != m_resetDepth) return;
    if (reconnect && m_startLogin) m_startLogin();
}

void CLectornDoc::HandleServerMessage(const std::string& text) {
    const auto message = ProtocolMessage::Recognise(text);
    if (!message) return;
    const ProtocolMessage& m = *message;
    // One line per code, so the table reads at a glance.
    // clang-format off
    switch (m.Code()) {
        case 2: OnServerNotice(m); break;
        case 3: OnKeepAliveProbe(m); break;
        case 5: OnUserOnline(m); break;
        case 6: OnLoginConfirmed(m); break;
        case 7: OnLoggedInElsewhere(m); break;
        case 8: OnAbsentTooLong(m); break;
        case 9: OnUserConnectionDropped(m); break;
        case 10: OnUserLeftServer(m); break;
        case 11: OnRoomOpenStates(m); break;
        case 100: OnPublicChat(m); break;
        case 101: OnPrivateChat(m); break;
        case 104: OnPrivateChatRefused(m); break;
        case 105: OnRollCallAnswered(m); break;
        case 106: OnPrivateChatUndelivered(m); break;
        case 200: OnWholeBoard(m); break;
        case 201: OnGameLoaded(m); break;
        case 202: OnMovePlayed(m); break;
        case 203: OnStepBack(m); break;
        case 204: OnStepForward(m); break;
        case 205: OnGoToFirstMove(m); break;
        case 206: OnGoToLastMove(m); break;
        case 207: OnBoardCleared(m); break;
        case 208: OnJumpToMove(m); break;
        case 209: OnUserEnteredRoom(m); break;
        case 210: OnUserLeftRoom(m); break;
        case 211: OnUserPresentInRoom(m); break;
        case 212: OnMarkSet(m); break;
        case 300: OnLessonStarted(m); break;
        case 301: OnBoardUseAllowed(m); break;
        case 302: OnBoardUseForbidden(m); break;
        case 303: OnBoardOpenToAll(m); break;
        case 304: OnBoardTeachersOnly(m); break;
        case 305: OnRollCallStarted(m); break;
        case 306: OnLessonEnded(m); break;
        case 307: OnUserRemoved(m); break;
        case 308: OnUserWarned(m); break;
        case 309: OnCourseRecordPiece(m); break;
        case 312: OnSeminarBoardAllowed(m); break;
        case 313: OnLessonInProgress(m); break;
        case 316: OnRollCallEnded(m); break;
        case 317: OnUserDatabaseRefreshed(m); break;
        case 318: OnRoomOpenStatesChanged(m); break;
        case 319: OnTeacherPasswordChanged(m); break;
        case 320: OnSystemMessageChanged(m); break;
        case 400:
        case 401:
        case 402:
        case 403:
        case 404:
        case 407: OnLoginRefused(m); break;
        case 405: OnClientTooOld(m); break;
        case 500: OnBlockedAddressLists(m); break;
        default: break;  // not a server-to-client code
    }
    // clang-format on
}
