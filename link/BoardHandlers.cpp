// Handlers of the shared boards, the lesson and the board permissions.
#include "core/board/BoardPanel.h"
#include "core/records/BoardEvents.h"
#include "link/CLectornDoc.h"
#include "link/RoomHost.h"
#include "platform/AppState.h"
#include "platform/io/GbkCodec.h"

namespace {

const QString kAllowedText = QStringLiteral(" 被允许使用棋盘。");
const QString kForbiddenText = QStringLiteral(" 被禁止使用棋盘。");
constexpr std::uint32_t kPermissionRgb = 0x7F0000;

// The room's chat, for board-action lines only while "ShowMoveInfo" is on.
class ActionLines : public ChatSink {
public:
    ActionLines(const AppState& app, RoomHost& page) : m_app(app), m_page(page) {}
    void AppendChatPiece(const ChatPiece& piece) override {
        if (m_app.settings.showMoveInfo) m_page.AppendChatPiece(piece);
    }

private:
    const AppState& m_app;
    RoomHost& m_page;
};

// The shared game rebuilt unseen, as a loaded game is while analysing: the user's analysis
// and its position stay on the board.
void RefreshSharedGame(BoardPanel& board, const FromServer::WholeBoard& whole) {
    board.RestartSharedGameUnseen();
    for (const std::string& code : whole.moves) board.AppendMainMove(code, false);
    board.ShowSharedMoveUnseen(whole.shown);
}

}  // namespace

void CLectornDoc::OnBoardEvent(const FromServer::BoardEvent& event) {
    RoomHost* page = RoomPage(FromServer::RoomOf(event));
    if (!page) return;
    // A whole board replaces the shown position; analysis ends first as the box would end it,
    // so the rebuild lands on the shared game and the box reads off.
    if (const auto* whole = std::get_if<FromServer::WholeBoard>(&event)) {
        const auto room = static_cast<std::size_t>(whole->room);
        const bool refresh = m_boardRefreshPending[room];
        m_boardRefreshPending[room] = false;
        if (refresh && page->Board().Analysis()) {
            RefreshSharedGame(page->Board(), *whole);
            return;
        }
        page->LeaveAnalysis();
    }
    ActionLines actions(m_app, *page);
    ApplyBoardEvent(page->Board(), event, actions);
}

void CLectornDoc::OnAbsentTooLong(const FromServer::NamedUser& m) {
    if (RoomHost* page = RoomPage(0)) page->AbsentTooLong(m.name, m_state.IsOwnName(m.name));
}

void CLectornDoc::OnRollCallAnswered(const FromServer::NamedUser& m) {
    if (RoomHost* page = RoomPage(0)) page->RollCallAnswered(m.name);
}

void CLectornDoc::OnLessonStarted(const FromServer::NameList& m) {
    m_state.StartLesson();
    if (RoomHost* page = RoomPage(0)) page->LessonStarted(m.names);
}

void CLectornDoc::OnRollCallStarted() {
    // Without the classroom page the roll call is not noted either.
    RoomHost* page = RoomPage(0);
    if (!page) return;
    m_state.StartRollCall();
    page->RollCallStarted();
}

void CLectornDoc::OnLessonEnded(const FromServer::NameList& m) {
    m_state.EndLesson();
    if (RoomHost* page = RoomPage(0)) page->LessonEnded(m.names);
}

void CLectornDoc::OnLessonInProgress() {
    if (!m_state.Level().IsTeacher()) return;
    m_state.ResumeLesson();
    if (RoomHost* page = RoomPage(0)) page->LessonInProgress();
}

void CLectornDoc::OnRollCallEnded(const FromServer::NameList& m) {
    m_state.EndRollCall();
    if (RoomHost* page = RoomPage(0)) page->RollCallEnded(m.names);
}

// [301] and [302] on the classroom page. The named user's own flag follows; everybody reads the
// line.
void CLectornDoc::AnnounceBoardUse(const std::string& name, bool allowed) {
    RoomHost* page = RoomPage(0);
    if (!page) return;
    if (m_state.IsOwnName(name)) SetOwnBoardPermission(*m_state.Room(0), allowed);
    page->AppendChatLine(GbkCodec::Decode(name) + (allowed ? kAllowedText : kForbiddenText),
                         kPermissionRgb, false, false, true);
}

void CLectornDoc::OnBoardUseAllowed(const FromServer::NamedUser& m) {
    AnnounceBoardUse(m.name, true);
}

void CLectornDoc::OnBoardUseForbidden(const FromServer::NamedUser& m) {
    AnnounceBoardUse(m.name, false);
}

void CLectornDoc::OnBoardOpenToAll() {
    if (!m_state.Level().IsRegistered()) return;
    if (RoomState* room = m_state.Room(0)) SetOwnBoardPermission(*room, true);
}

void CLectornDoc::OnBoardTeachersOnly() {
    if (m_state.Level().IsTeacher()) return;
    if (RoomState* room = m_state.Room(0)) SetOwnBoardPermission(*room, false);
}

void CLectornDoc::OnSeminarBoardAllowed(const FromServer::RoomUser& m) {
    RoomState* room = m_state.Room(m.room);
    if (!room || !m_state.IsOwnName(m.name)) return;
    SetOwnBoardPermission(*room, true);
}

void CLectornDoc::SetOwnBoardPermission(RoomState& room, bool allowed) {
    const bool changed = room.MayUseBoard() != allowed;
    room.SetMayUseBoard(allowed);
    if (changed) emit OwnBoardPermissionChanged(room.Id(), allowed);
}
