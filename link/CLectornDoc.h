// The one document: the server link, the client's state, and the dispatcher of server messages,
// which changes the state and reaches the pages through the document's host. Handlers are
// grouped by subject in their own files.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/protocol/FromServer.h"
#include "core/protocol/ProtocolMessage.h"
#include "link/ServerLink.h"
#include "link/SessionKeeper.h"
#include "platform/CustomPhraseFile.h"
#include "state/ClientState.h"

struct AppState;
class CIpBlockDlg;
class CRecordDownloadDlg;
class DocumentHost;
class RoomHost;
class RoomState;

class CLectornDoc : public QObject, public ServerLinkOwner {
    Q_OBJECT
public:
    explicit CLectornDoc(AppState& app, QObject* parent = nullptr);
    // Sends the logout first when logged in.
    ~CLectornDoc() override;

    AppState& App() { return m_app; }
    // The client's picture of the server; the dispatcher changes it, everybody reads it.
    ClientState& State() { return m_state; }
    const ClientState& State() const { return m_state; }
    // The windows around the document; null when there are none.
    void SetHost(DocumentHost* host) { m_host = host; }
    DocumentHost* Host() const { return m_host; }

    // --- Server link -----------------------------------------------------------------------
    ServerLink& Link() { return *m_link; }
    // `done` runs with true once the link is open for sending (the caller then sends the login).
    // Without `ask` a failure asks nothing (an attempt of its own to come back).
    void ConnectToServer(const QString& host, int port, std::function<void(bool)> done,
                         bool ask = true) {
        m_link->ConnectToServer(host, port, std::move(done), ask);
    }
    // Logs in again by itself after a broken link.
    SessionKeeper& Keeper() { return *m_keeper; }
    const SessionKeeper& Keeper() const { return *m_keeper; }
    // While the box of an ended session is open, the server's closing of the link is part of
    // that end: nothing more is asked.
    bool TakeOverBrokenLink() override { return m_sessionEnding > 0 || m_keeper->LinkBroken(); }
    QWidget* PromptParent() override;
    // The one way to send. A text over the frame limit is cut, the caller's string too.
    void SendText(std::string& text) { m_link->SendText(text); }
    void SendText(std::string&& text) { m_link->SendText(text); }
    // Logout message when the link is open, teardown, login state cleared, title reset.
    void Disconnect();
    // Disconnect and, on `reconnect`, start the login again.
    void ResetConnection(bool reconnect) override;
    // The lobby's leave command, or without a lobby Disconnect.
    void LeaveClassroom();
    // "重新连接" on a page kept through a lost link: comes back with this run's login, or, where
    // that cannot work (the server refused it), opens the login dialog.
    void Reconnect();

    // --- What the windows change in the state --------------------------------------------------
    // A room's state lives while its page does: opened when the page is made, closed with it.
    const RoomState& OpenRoomPage(int room);
    void CloseRoomPage(int room);
    // The lobby has entered `room` or brought its page to the front: a seminar room's board is
    // usable while the room is open or for a registered user.
    void RoomPageEntered(int room);
    // A private chat window takes the next slot for `partner`, and gives it back when it goes.
    int TakePrivateSlot(std::string partner);
    void FreePrivateSlot(int slot);
    // "开始": asks for a lesson and sets the lesson flag at once, so it cannot be pressed twice.
    void StartLesson();
    // The roll call is over for this user: answered, or its time ran out.
    void EndOwnRollCall();

    // --- Dispatcher --------------------------------------------------------------------------
    // Validates the text and runs the handler of its code; anything else is ignored.
    void HandleServerMessage(const std::string& text) override;

    // --- The ten custom chat phrases in menu form, from "UserChat.txt" at creation -----------
    const ChatPhrases::CustomPhrases& CustomPhrases() const { return m_customPhrases; }
    // Defines phrase `slot` (0..9) and writes "UserChat.txt" anew; a file that cannot be written
    // is left as it is, without a message.
    void DefineCustomPhrase(int slot, std::string text);

    // --- Administration (ui/admin/) --------------------------------------------------------------
    // The two modeless dialogs, at most one each; a dialog clears its pointer when it closes.
    CRecordDownloadDlg* m_downloadDialog = nullptr;
    CIpBlockDlg* m_ipDialog = nullptr;

signals:
    // The link was closed: logout, a refused login or a broken link.
    void LinkClosed();
    // An administrator's [309] piece while the download dialog is open.
    void CourseRecordPieceArrived(const FromServer::CourseRecordPiece& piece);
    // [500] for a teacher or administrator; nothing when a field is missing.
    void BlockListsArrived(const std::optional<FromServer::BlockLists>& lists);
    // The server changed whether this user may drive the board of `room`.
    void OwnBoardPermissionChanged(int room, bool allowed);

private:
    // Login answers (LoginHandlers.cpp).
    void OnKeepAliveProbe();                                 // [003]
    void OnUserOnline(const FromServer::UserOnline& m);      // [005] own login or someone else
    void OnLoginConfirmed(const FromServer::UserOnline& m);  // [006]
    void ConfirmLogin(const FromServer::UserOnline& m, bool takeName);
    // After a login: every room whose page is open is entered again and its board asked for, so
    // pages kept through a broken link are current. False when no room page is open.
    bool EnterOpenRoomsAgain();
    void OnLoggedInElsewhere();                              // [007]
    void OnLoginRefused(MessageCode code);                   // [400]..[404], [407]
    void OnClientTooOld(const FromServer::ClientTooOld& m);  // [405]

    // Presence, rooms and chat (RoomHandlers.cpp).
    void OnServerNotice(const FromServer::Notice& m);              // [002]
    void OnOtherUserOnline(const FromServer::UserOnline& m);       // [005] another user
    void OnUserConnectionDropped(const FromServer::NamedUser& m);  // [009]
    void OnUserLeftServer(const FromServer::NamedUser& m);         // [010]
    void OnRoomOpenStates(const FromServer::RoomOpenStates& m);    // [011]
    void OnPublicChat(const FromServer::PublicChat& m);            // [100]
    // A line naming this user while the client is not in front: taskbar, notification, sound.
    void AlertUser(RoomHost& page, const std::string& sender, const QString& text);
    void OnPrivateChat(const FromServer::PrivateLine& m);                    // [101]
    void OnPrivateChatRefused(const FromServer::PrivateRefusal& m);          // [104]
    void OnPrivateChatUndelivered(const FromServer::PrivateUndelivered& m);  // [106]
    void OnUserEnteredRoom(const FromServer::RoomMember& m);                 // [209]
    void OnUserLeftRoom(const FromServer::RoomUser& m);                      // [210]
    void OnUserPresentInRoom(const FromServer::RoomMember& m);               // [211]
    void OnUserRemoved(const FromServer::RoomUser& m);                       // [307]
    void OnUserWarned(const FromServer::RoomUser& m);                        // [308]

    // Board, lesson and board permission (BoardHandlers.cpp).
    void OnBoardEvent(const FromServer::BoardEvent& m);        // [200]..[208], [212]
    void OnAbsentTooLong(const FromServer::NamedUser& m);      // [008]
    void OnRollCallAnswered(const FromServer::NamedUser& m);   // [105]
    void OnLessonStarted(const FromServer::NameList& m);       // [300]
    void OnRollCallStarted();                                  // [305]
    void OnLessonEnded(const FromServer::NameList& m);         // [306]
    void OnLessonInProgress();                                 // [313]
    void OnRollCallEnded(const FromServer::NameList& m);       // [316]
    void OnBoardUseAllowed(const FromServer::NamedUser& m);    // [301]
    void OnBoardUseForbidden(const FromServer::NamedUser& m);  // [302]
    void AnnounceBoardUse(const std::string& name, bool allowed);
    // Sets this user's board permission in `room` and tells of a change.
    void SetOwnBoardPermission(RoomState& room, bool allowed);
    void OnBoardOpenToAll();                                    // [303]
    void OnBoardTeachersOnly();                                 // [304]
    void OnSeminarBoardAllowed(const FromServer::RoomUser& m);  // [312]

    // Administration and file transfer (AdminHandlers.cpp).
    void OnCourseRecordPiece(const FromServer::CourseRecordPiece& m);  // [309]
    void OnUserDatabaseRefreshed(const FromServer::UserCounts& m);     // [317]
    void OnRoomOpenStatesChanged();                                    // [318]
    void OnTeacherPasswordChanged();                                   // [319]
    void OnSystemMessageChanged();                                     // [320]
    // [500]; nothing when a field is missing (the dialog is still made).
    void OnBlockedAddressLists(const std::optional<FromServer::BlockLists>& m);

    // The page of `room`, through the host; null without one.
    RoomHost* RoomPage(int room) const;
    // [318]..[320] for an administrator: the classroom shows what changed.
    void ConfirmSetting(const QString& text);
    // The name followed by `text` in the private chat window of `name`, if open.
    void NotifyPartner(const std::string& name, const QString& text, std::uint32_t rgb);

    AppState& m_app;
    ClientState m_state;
    DocumentHost* m_host = nullptr;
    ChatPhrases::CustomPhrases m_customPhrases = ChatPhrases::EmptyCustomPhrases();
    std::unique_ptr<ServerLink> m_link;
    std::unique_ptr<SessionKeeper> m_keeper;
    // Index k: room k's board was asked for after a login; its answer refreshes the shared game
    // under a running analysis instead of ending the analysis.
    std::array<bool, ClientState::kRooms> m_boardRefreshPending{};
    int m_resetDepth = 0;  // counts ResetConnection runs so an outer one yields to a nested one
    int m_sessionEnding = 0;  // boxes open that tell why the session ended
};
