/*
 * Holds the tab control that fills the window and connects the document with the pages. The
 * document reaches rooms, private chats and the lobby's actions through this view as its host, and
 * the lobby page reaches the tabs and the management commands through it. Pages are not stored
 * here but looked up by key in the tab control each time, so a closed page leaves no stale pointer
 * behind.
 */
#include "app/CLectornView.h"

#include <QResizeEvent>

#include "app/CLobbyPage.h"
#include "app/CRoomTabCtrl.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "state/ClientState.h"
#include "ui/admin/AdminDialogs.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/records/CRecordingPage.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/PrivateChatWindows.h"

CLectornView::CLectornView(CLectornDoc& doc, AppState& app, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_app(app),
      m_tabCtrl(new CRoomTabCtrl(doc, app, *this, this)),
      m_admin(std::make_unique<AdminDialogs>(doc, CRoomTabCtrl::kRoomNumerals)),
      m_privateChats(std::make_unique<PrivateChatWindows>(doc, this)) {
    // Registered last, when the tab control, the dialogs and the chat windows that the host calls
    // use have been made.
    m_doc.SetHost(this);
}

// Chats and pages go while the view's members still exist. The document's host is cleared only if
// it is still this view, so a host set later stays in place.
CLectornView::~CLectornView() {
    m_privateChats->CloseAll();
    m_tabCtrl->RemoveAllPages();
    if (m_doc.Host() == this) m_doc.SetHost(nullptr);
}

RoomHost* CLectornView::FindRoom(int room) { return FindRoomPage(room); }

PrivateChatHost& CLectornView::PrivateChats() { return *m_privateChats; }

// True means only that there was a lobby to take the request; EnterRoom may still return without
// opening a page.
bool CLectornView::EnterClassroom() {
    CLobbyPage* lobby = FindLobbyPage();
    if (lobby) lobby->EnterRoom(0);
    return lobby != nullptr;
}

bool CLectornView::LeaveClassroom() {
    CLobbyPage* lobby = FindLobbyPage();
    if (lobby) lobby->LeaveClassroom();
    return lobby != nullptr;
}

void CLectornView::StartLogin(LoginStart start) {
    CLobbyPage* lobby = FindLobbyPage();
    if (!lobby) return;
    // Tab 0 is the lobby, the first page OnInitialUpdate adds.
    m_tabCtrl->ActivatePage(0);
    lobby->OnLogin(start);
}

void CLectornView::OnInitialUpdate() {
    m_tabCtrl->setGeometry(rect());
    m_tabCtrl->SetTabSize(QSize(100, 24));
    m_tabCtrl->SetTabFonts(600, false, false, 500, false, false);
    m_tabCtrl->AddLobbyPage(CRoomTabCtrl::kLobbyLabel, true);
    if (m_app.playbackPath.isEmpty()) return;
    if (CPlaybackPage* study = FindStudyRoomPage()) {
        study->LoadCourseRecord(m_app.playbackPath);
        m_tabCtrl->ActivatePage(study->TabIndex());
    } else {
        m_tabCtrl->AddStudyRoomPage(true);
    }
}

CLobbyPage* CLectornView::FindLobbyPage() const {
    // The cast relies on the key: CLobbyPage passes kLobby to its base class. The callers here
    // test the result for null.
    return static_cast<CLobbyPage*>(m_tabCtrl->PageAt(m_tabCtrl->FindKey(PageKeys::kLobby)));
}

CPlaybackPage* CLectornView::FindStudyRoomPage() const {
    return static_cast<CPlaybackPage*>(m_tabCtrl->PageAt(m_tabCtrl->FindKey(PageKeys::kStudyRoom)));
}

CRecordingPage* CLectornView::FindRecordingRoomPage() const {
    return static_cast<CRecordingPage*>(
        m_tabCtrl->PageAt(m_tabCtrl->FindKey(PageKeys::kRecordingRoom)));
}

CClassroomPage* CLectornView::FindRoomPage(int room) const {
    // A room number is itself the page key. The range check keeps the key of another kind of page
    // from being cast to a classroom page.
    if (room < 0 || room > 10) return nullptr;
    return static_cast<CClassroomPage*>(m_tabCtrl->PageAt(m_tabCtrl->FindKey(room)));
}

// Without a login every command is off. Student addresses have a permission of their own, the
// other three need an administrator, and an unknown number is off.
bool CLectornView::IsCommandEnabled(int command) const {
    const ClientState& state = m_doc.State();
    if (!state.LoggedIn()) return false;
    switch (command) {
        case kStudentIpManagement:
            return state.Level().SeesAddresses();
        case kCourseRecordDownload:
        case kServerSettings:
        case kUserDatabaseRefresh:
            return state.Level().IsAdministrator();
        default:
            return false;
    }
}

void CLectornView::SuggestBlockedAddress(const std::string& address) {
    m_admin->SuggestAddress(address);
}

void CLectornView::RunCommand(int command) {
    // The commands check the level themselves besides being disabled in the menu.
    if (!IsCommandEnabled(command)) return;
    // Two commands only send a request to the server; the other two go through the administration
    // dialogs.
    switch (command) {
        case kStudentIpManagement:
            m_doc.SendText(ToServer::RequestBlockedAddresses());
            return;
        case kCourseRecordDownload:
            m_admin->OpenRecordDownload();
            return;
        case kServerSettings:
            m_admin->RunServerSettings(window());
            return;
        case kUserDatabaseRefresh:
            m_doc.SendText(ToServer::RefreshUserDatabase());
            return;
        default:
            return;
    }
}

void CLectornView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_tabCtrl->setGeometry(0, 0, width(), height());
}
