// Handlers of the shared boards, the lesson and the board permissions.
#include "net/CLectornDoc.h"
#include "net/RoomPages.h"
#include "platform/AppState.h"
#include "platform/GbkCodec.h"
#include "records/BoardEvents.h"
#include "rooms/LessonFlow.h"

namespace {

const QString kAllowedText = QStringLiteral(" 被允许使用棋盘。");
const QString kForbiddenText = QStringLiteral(" 被禁止使用棋盘。");
constexpr std::uint32_t kPermissionRgb = 0x7F0000;

// The room's chat, for board-action lines only while "ShowMoveInfo" is on.
class ActionLines : public ChatSink {
public:
    ActionLines(const AppState& app, CClassroomPage& page) : m_app(app), m_page(page) {}
    void AppendChatPiece(const ChatPiece& piece) override {
        if (m_app.settings.showMoveInfo) m_page.AppendChatPiece(piece);
    }

private:
    const AppState& m_app;
    CClassroomPage& m_page;
};

}  // namespace

void CLectornDoc::OnBoardEvent(const FromServer::BoardEvent& event) {
    CClassroomPage* page = RoomPage(*this, FromServer::RoomOf(event));
    if (!page) return;
    // A whole board replaces the shown position; analysis ends first as the box would end it,
    // so the rebuild lands on the shared game and the box reads off.
    if (std::holds_alternative<FromServer::WholeBoard>(event)) page->LeaveAnalysis();
    ActionLines actions(m_app, *page);
    ApplyBoardEvent(page->Board(), event, actions);
}

void CLectornDoc::OnAbsentTooLong(const FromServer::NamedUser& m) {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::AbsentTooLong(*this, *page, m.name, m.name == m_userName);
}

void CLectornDoc::OnRollCallAnswered(const FromServer::NamedUser& m) {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::RollCallAnswered(*this, *page, m.name);
}

void CLectornDoc::OnLessonStarted(const FromServer::NameList& m) {
    LessonFlow::LessonStarted(*this, RoomPage(*this, 0), m.names);
}

void CLectornDoc::OnRollCallStarted() {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::RollCallStarted(*this, *page);
}

void CLectornDoc::OnLessonEnded(const FromServer::NameList& m) {
    LessonFlow::LessonEnded(*this, RoomPage(*this, 0), m.names);
}

void CLectornDoc::OnLessonInProgress() {
    if (!m_level.IsTeacher()) return;
    LessonFlow::LessonInProgress(*this, RoomPage(*this, 0));
}

void CLectornDoc::OnRollCallEnded(const FromServer::NameList& m) {
    LessonFlow::RollCallEnded(*this, RoomPage(*this, 0), m.names);
}

namespace {
// [301] and [302] on the classroom page. The named user's own flag follows; everybody reads the
// line.
void AnnounceBoardUse(const CLectornDoc& doc, const std::string& name, bool allowed) {
    CClassroomPage* page = RoomPage(doc, 0);
    if (!page) return;
    if (name == doc.m_userName) page->SetMayUseBoard(allowed);
    page->AppendChatLine(GbkCodec::Decode(name) + (allowed ? kAllowedText : kForbiddenText),
                         kPermissionRgb, false, false, true);
}
}  // namespace

void CLectornDoc::OnBoardUseAllowed(const FromServer::NamedUser& m) {
    AnnounceBoardUse(*this, m.name, true);
}

void CLectornDoc::OnBoardUseForbidden(const FromServer::NamedUser& m) {
    AnnounceBoardUse(*this, m.name, false);
}

void CLectornDoc::OnBoardOpenToAll() {
    if (!m_level.IsRegistered()) return;
    if (CClassroomPage* page = RoomPage(*this, 0)) page->SetMayUseBoard(true);
}

void CLectornDoc::OnBoardTeachersOnly() {
    if (m_level.IsTeacher()) return;
    if (CClassroomPage* page = RoomPage(*this, 0)) page->SetMayUseBoard(false);
}

void CLectornDoc::OnSeminarBoardAllowed(const FromServer::RoomUser& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page || m.name != m_userName) return;
    page->SetMayUseBoard(true);
}
