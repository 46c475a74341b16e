// User-list commands for teachers and administrators, and the removal and warning announcements.
#include "rooms/UserActions.h"

#include <QPointer>
#include <QTreeWidget>
#include <cstdint>

#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "net/CLectornDoc.h"
#include "net/ProtocolMessage.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/GbkCodec.h"
#include "platform/Prompter.h"
#include "platform/SoundTable.h"
#include "rooms/CClassroomPage.h"
#include "rooms/ClassroomMenus.h"

namespace {

const QString kWarnedText = QStringLiteral(" 被严重警告。");
const QString kRemovedText = QStringLiteral(" 被踢出服务器。");
const QString kOwnWarningText =
    QStringLiteral("      ！！！警告 ！！！\n\n请自觉遵守本服务器一切规定。谢谢！");
constexpr std::uint32_t kAnnouncementRgb = 0x7F0000;

// The name arrives as GBK bytes and is decoded before it is joined to the tail, which is already
// Unicode text.
void Announce(CClassroomPage& page, const std::string& name, const QString& tail) {
    page.AppendChatLine(GbkCodec::Decode(name) + tail, kAnnouncementRgb, false, false, true);
}

// A selected row naming someone else, or null.
const QTreeWidgetItem* OtherUser(const CLectornDoc& doc, const CClassroomPage& page) {
    const QTreeWidgetItem* row = UserActions::SelectedRow(page);
    // Names are compared as the raw bytes of the login name, so the user's own row counts as no
    // selection and no command can be aimed at oneself.
    if (!row || CClassroomPage::RowName(row) == doc.m_userName) return nullptr;
    return row;
}

bool MayDriveClassroomBoard(const CLectornDoc& doc, const CClassroomPage& page) {
    // Room 0 is the classroom; in seminar rooms 1 to 10 both board commands stay disabled,
    // whatever the user's level.
    return doc.m_level.IsTeacher() && page.RoomId() == 0 && OtherUser(doc, page);
}

// Teachers act on lower levels only; administrators on teachers too, never on administrators.
bool MayDiscipline(const CLectornDoc& doc, const CClassroomPage& page) {
    if (!doc.m_level.Moderates()) return false;
    const QTreeWidgetItem* row = OtherUser(doc, page);
    // The level compared is the one held by the selected row, so this answer is only as fresh as
    // the user list.
    return row && doc.m_level.Outranks(CClassroomPage::RowLevel(row));
}

}  // namespace

namespace UserActions {

// The row still belongs to the tree widget: use it at once and do not keep it, since a change of
// the list may delete it. With several rows selected only the first counts.
QTreeWidgetItem* SelectedRow(const CClassroomPage& page) {
    const QList<QTreeWidgetItem*> selected = page.UserList()->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

// RunCommand asks this same function before it acts, so a rule changed here holds for both. A new
// command needs a case in both switches; without one here it stays disabled.
bool IsCommandEnabled(const CLectornDoc& doc, const CClassroomPage& page, int command) {
    switch (command) {
        case MenuCommand::kPrivateChat:
            return OtherUser(doc, page) != nullptr;
        case MenuCommand::kAllowBoard:
        case MenuCommand::kForbidBoard:
            return MayDriveClassroomBoard(doc, page);
        case MenuCommand::kSeriousWarning:
        case MenuCommand::kRemoveUser:
            return MayDiscipline(doc, page);
        // The server-management commands the room pages offer are the view's.
        case MenuCommand::kStudentIpManagement:
        case MenuCommand::kCourseRecordDownload: {
            const CLectornView* view = doc.View();
            return view && view->IsCommandEnabled(command);
        }
        default:
            return false;
    }
}

void RunCommand(CLectornDoc& doc, CClassroomPage& page, int command) {
    // Besides enforcing the permissions, this guarantees a selected row for the five commands that
    // name a user. They pass SelectedRow straight to RowName without a null test, so the check
    // must stay ahead of the switch.
    if (!IsCommandEnabled(doc, page, command)) return;
    // The sends do not test the login: a closed link drops the text.
    switch (command) {
        case MenuCommand::kPrivateChat:
            doc.OpenPrivateChat(CClassroomPage::RowName(SelectedRow(page)));
            return;
        case MenuCommand::kAllowBoard:
            doc.SendText(ToServer::AllowBoardUse(CClassroomPage::RowName(SelectedRow(page))));
            return;
        case MenuCommand::kForbidBoard:
            doc.SendText(ToServer::ForbidBoardUse(CClassroomPage::RowName(SelectedRow(page))));
            return;
        case MenuCommand::kSeriousWarning:
            doc.SendText(
                ToServer::WarnUser(page.RoomId(), CClassroomPage::RowName(SelectedRow(page))));
            return;
        case MenuCommand::kRemoveUser:
            doc.SendText(
                ToServer::RemoveUser(page.RoomId(), CClassroomPage::RowName(SelectedRow(page))));
            return;
        case MenuCommand::kStudentIpManagement:
        case MenuCommand::kCourseRecordDownload:
            if (CLectornView* view = doc.View()) view->RunCommand(command);
            return;
        default:
            return;
    }
}

void UserRemoved(CLectornDoc& doc, CClassroomPage& page, const std::string& name) {
    if (name.empty()) return;
    // Decided before leaving: the page and its sound box go with the other room pages.
    const bool soundOn = page.Board().SoundOn();
    // For the user's own removal the lobby closes the room pages; without a view or lobby page the
    // connection is dropped instead. `page` must not be touched after this branch.
    if (name == doc.m_userName) {
        CLectornView* view = doc.View();
        if (CLobbyPage* lobby = view ? view->FindLobbyPage() : nullptr) {
            lobby->LeaveClassroom();
        } else {
            doc.Disconnect();
        }
    } else {
        Announce(page, name, kRemovedText);
    }
    // Uses only the document and the flag saved above, because the page may be gone by now.
    PlayPageSound(doc.App(), AppSound::Boot, soundOn);
}

void UserWarned(CLectornDoc& doc, CClassroomPage& page, const std::string& name) {
    if (name.empty()) return;
    // The warned user gets the message box first and then the same chat line and sound as everyone
    // else in the room.
    if (name == doc.m_userName) {
        // Frames keep arriving while the box is open; one of them may close this page.
        const QPointer<CClassroomPage> alive(&page);
        // Without a prompter the box is skipped, but the chat line and the sound still follow.
        if (Prompter* prompter = doc.App().platform.prompter) {
            prompter->ShowMessage(&page, kOwnWarningText, kBoxCaption, PromptIcon::Warning,
                                  PromptButtons::Ok);
        }
        // With the page gone there is no chat to write to and no sound setting to read, so both
        // are dropped.
        if (!alive) return;
    }
    Announce(page, name, kWarnedText);
    PlayPageSound(doc.App(), AppSound::Warn, page.Board().SoundOn());
}

}  // namespace UserActions
