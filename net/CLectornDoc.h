// The one document: server link, login state, room and lesson flags, and the dispatcher of
// server messages. Handlers are grouped by subject in their own files.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "net/FromServer.h"
#include "net/ProtocolMessage.h"
#include "net/ServerLink.h"
#include "rooms/ChatPhrases.h"

struct AppState;
class CLectornView;
class CPrivateChatDlg;
class CRecordDownloadDlg;
class CIpBlockDlg;

class CLectornDoc : public QObject, public ServerLinkOwner {
    Q_OBJECT
public:
    explicit CLectornDoc(AppState& app, QObject* parent = nullptr);
    // Sends the logout first when logged in.
    ~CLectornDoc() override;

    AppState& App() { return m_app; }
    void SetView(CLectornView* view) { m_view = view; }
    CLectornView* View() const { return m_view; }

    // --- Server link -----------------------------------------------------------------------
    ServerLink& Link() { return *m_link; }
    // `done` runs with true once the link is open for sending (the caller then sends the login).
    void ConnectToServer(const QString& host, int port, std::function<void(bool)> done) {
        m_link->ConnectToServer(host, port, std::move(done));
    }
    // The one way to send. A text over the frame limit is cut, the caller's string too.
    void SendText(std::string& text) { m_link->SendText(text); }
    void SendText(std::string&& text) { m_link->SendText(text); }
    // Logout message when the link is open, teardown, login state cleared, title reset.
    void Disconnect();
    // Disconnect, let the lobby refresh, and on `reconnect` start the login again.
    void ResetConnection(bool reconnect) override;

    // Set by the lobby: refresh its buttons after the link went down. Unset without a view.
    std::function<void()> m_refreshLobby;
    // Set by the login code: select the lobby tab and run the login command as if its button
    // had been pressed. ResetConnection calls it to reconnect.
    std::function<void()> m_startLogin;

    // --- Dispatcher --------------------------------------------------------------------------
    // Validates the text and runs the handler of its code; anything else is ignored.
    void HandleServerMessage(const std::string& text) override;

    // Login state read by most pages.
    bool m_loggedIn = false;
    std::string m_userName;  // GBK bytes
    UserLevel m_level;
    // Index k (1..10): seminar room k is open to the public; written only by [011].
    std::array<bool, 11> m_roomOpen{};
    bool m_lessonActive = false;
    bool m_rollCallActive = false;
    // The ten custom chat phrases in menu form, from "UserChat.txt" at creation.
    ChatPhrases::CustomPhrases m_customPhrases = ChatPhrases::EmptyCustomPhrases();

    // --- Private chat (rooms/PrivateChats.cpp) -------------------------------------------------
    static constexpr int kPrivateSlots = 100;
    // Owned windows; a window empties its own slot and partner name when it is destroyed.
    std::array<CPrivateChatDlg*, kPrivateSlots> m_privateChats{};
    std::array<std::string, kPrivateSlots> m_privatePartners{};  // GBK bytes, empty: free
    int m_nextPrivateSlot = 0;
    // The first slot's window whose partner is `partner`; null when none.
    CPrivateChatDlg* FindPrivateChat(const std::string& partner) const;
    // The user's own opening (double click, "私聊..."): never takes the foreground, and switches
    // do-not-disturb off.
    CPrivateChatDlg* OpenPrivateChat(const std::string& partner);
    // The dispatcher's opening; `existed` tells whether the window was there before.
    CPrivateChatDlg* ShowPrivateWindow(const std::string& partner, bool& existed);
    // Flashes the main window's caption unless it or `dlg` is the active window.
    void AlertUnlessActive(const CPrivateChatDlg* dlg) const;
    void CloseAllPrivateChats();

    // --- Administration (admin/) -----------------------------------------------------------------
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

private:
    // Login answers (LoginHandlers.cpp).
    void OnKeepAliveProbe();                                 // [003]
    void OnUserOnline(const FromServer::UserOnline& m);      // [005] own login or someone else
    void OnLoginConfirmed(const FromServer::UserOnline& m);  // [006]
    void ConfirmLogin(const FromServer::UserOnline& m, bool takeName);
    void OnLoggedInElsewhere();                              // [007]
    void OnLoginRefused(MessageCode code);                   // [400]..[404], [407]
    void OnClientTooOld(const FromServer::ClientTooOld& m);  // [405]

    // Presence, rooms and chat (RoomHandlers.cpp).
    void OnServerNotice(const FromServer::Notice& m);                        // [002]
    void OnOtherUserOnline(const FromServer::UserOnline& m);                 // [005] another user
    void OnUserConnectionDropped(const FromServer::NamedUser& m);            // [009]
    void OnUserLeftServer(const FromServer::NamedUser& m);                   // [010]
    void OnRoomOpenStates(const FromServer::RoomOpenStates& m);              // [011]
    void OnPublicChat(const FromServer::PublicChat& m);                      // [100]
    void OnPrivateChat(const FromServer::PrivateLine& m);                    // [101]
    void OnPrivateChatRefused(const FromServer::PrivateRefusal& m);          // [104]
    void OnPrivateChatUndelivered(const FromServer::PrivateUndelivered& m);  // [106]
    void OnUserEnteredRoom(const FromServer::RoomMember& m);                 // [209]
    void OnUserLeftRoom(const FromServer::RoomUser& m);                      // [210]
    void OnUserPresentInRoom(const FromServer::RoomMember& m);               // [211]
    void OnUserRemoved(const FromServer::RoomUser& m);                       // [307]
    void OnUserWarned(const FromServer::RoomUser& m);                        // [308]

    // Board, lesson and board permission (BoardHandlers.cpp).
    void OnBoardEvent(const FromServer::BoardEvent& m);         // [200]..[208], [212]
    void OnAbsentTooLong(const FromServer::NamedUser& m);       // [008]
    void OnRollCallAnswered(const FromServer::NamedUser& m);    // [105]
    void OnLessonStarted(const FromServer::NameList& m);        // [300]
    void OnRollCallStarted();                                   // [305]
    void OnLessonEnded(const FromServer::NameList& m);          // [306]
    void OnLessonInProgress();                                  // [313]
    void OnRollCallEnded(const FromServer::NameList& m);        // [316]
    void OnBoardUseAllowed(const FromServer::NamedUser& m);     // [301]
    void OnBoardUseForbidden(const FromServer::NamedUser& m);   // [302]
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

    AppState& m_app;
    CLectornView* m_view = nullptr;
    std::unique_ptr<ServerLink> m_link;
    int m_resetDepth = 0;  // counts ResetConnection runs so an outer one yields to a nested one
};
