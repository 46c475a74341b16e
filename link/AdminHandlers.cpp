// Handlers of the administration answers: course-record pieces, user-database refresh, setting
// confirmations and the blocked-address lists. The two dialogs hear of theirs by signal.
#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "link/RoomHost.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"

namespace {

const QString kRefreshedText =
    QStringLiteral("服务器用户数据已刷新。共%1位注册用户和%2位其他俱乐部用户。");
const QString kRoomStatesText = QStringLiteral("研讨室开放状态已经更新！");
const QString kPasswordText = QStringLiteral("五子教师密码已经更改！");
const QString kSystemMessageText = QStringLiteral("系统消息已经更新！");
constexpr std::uint32_t kConfirmationRgb = 0x7F0000;

}  // namespace

// [318]..[320]: the classroom comes to the front (entered if need be) and says what changed.
void CLectornDoc::ConfirmSetting(const QString& text) {
    if (!m_state.Level().IsAdministrator() || !m_host || !m_host->EnterClassroom()) return;
    if (RoomHost* page = RoomPage(0))
        page->AppendChatLine(text, kConfirmationRgb, false, false, true);
}

void CLectornDoc::OnCourseRecordPiece(const FromServer::CourseRecordPiece& m) {
    if (!m_state.Level().IsAdministrator() || !m_downloadDialog) return;
    emit CourseRecordPieceArrived(m);
}

void CLectornDoc::OnUserDatabaseRefreshed(const FromServer::UserCounts& m) {
    if (!m_state.Level().IsAdministrator()) return;
    if (Prompter* p = m_app.platform.prompter)
        p->ShowMessage(nullptr, kRefreshedText.arg(m.registered).arg(m.others), kBoxCaption,
                       PromptIcon::Information, PromptButtons::Ok);
}

void CLectornDoc::OnRoomOpenStatesChanged() { ConfirmSetting(kRoomStatesText); }
void CLectornDoc::OnTeacherPasswordChanged() { ConfirmSetting(kPasswordText); }
void CLectornDoc::OnSystemMessageChanged() { ConfirmSetting(kSystemMessageText); }

void CLectornDoc::OnBlockedAddressLists(const std::optional<FromServer::BlockLists>& m) {
    if (!m_state.Level().SeesAddresses()) return;
    emit BlockListsArrived(m);
}
