#include "app/CLectornView.h"

#include <QResizeEvent>

#include "admin/AdminDialogs.h"
#include "app/CLobbyPage.h"
#include "app/CRoomTabCtrl.h"
#include "net/CLectornDoc.h"
#include "platform/AppState.h"
#include "records/CPlaybackPage.h"
#include "records/CRecordingPage.h"
#include "rooms/CClassroomPage.h"

CLectornView::CLectornView(CLectornDoc& doc, AppState& app, QWidget* parent)
    : QWidget(parent),
      m_doc(doc),
      m_app(app),
      m_tabCtrl(new CRoomTabCtrl(doc, app, this)),
      m_admin(std::make_unique<AdminDialogs>(doc, CRoomTabCtrl::kRoomNumerals)) {
    m_doc.SetView(this);
}

CLectornView::~CLectornView() {
    m_tabCtrl->RemoveAllPages();
    if (m_doc.View() == this) m_doc.SetView(nullptr);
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
    if (room < 0 || room > 10) return nullptr;
    return static_cast<CClassroomPage*>(m_tabCtrl->PageAt(m_tabCtrl->FindKey(room)));
}

bool CLectornView::IsCommandEnabled(int command) const {
    if (!m_doc.m_loggedIn) return false;
    switch (command) {
        case kStudentIpManagement:
            return m_doc.m_level.SeesAddresses();
        case kCourseRecordDownload:
        case kServerSettings:
        case kUserDatabaseRefresh:
            return m_doc.m_level.IsAdministrator();
        default:
            return false;
    }
}

void CLectornView::RunCommand(int command) {
    // The commands check the level themselves besides being disabled in the menu.
    if (!IsCommandEnabled(command)) return;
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
