// User-list commands for teachers and administrators, and the removal and warning announcements.
#include "ui/rooms/UserActions.h"

#include <QPointer>
#include <cstdint>

#include "core/protocol/ProtocolMessage.h"
#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "link/PrivateChatHost.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/SoundTable.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/ClassroomMenus.h"

namespace {

const QString kWarnedText = QStringLiteral(" 被严重警告。");
const QString kRemovedText = QStringLiteral(" 被踢出服务器。");
const QString kOwnWarningText =
    QStringLiteral("      ！！！警告 ！！！\n\n请自觉遵守本服务器一切规定。谢谢！");
constexpr std::uint32_t kAnnouncementRgb = 0x7F0000;

void Announce(CClassroomPage& page, const std::string& name, const QString& tail) {
    page.AppendChatLine(GbkCodec::Decode(name) + tail, kAnnouncementRgb, false, false, true);
}

// The selected row's member when it is someone else, or null.
const RoomMember* OtherUser(const CLectornDoc& doc, const CClassroomPage& page) {
    const RoomMember* member = page.SelectedMember();
    if (!member || doc.State().IsOwnName(member->name)) return nullptr;
    return member;
}

bool MayDriveClassroomBoard(const CLectornDoc& doc, const CClassroomPage& page) {
    return doc.State().Level().IsTeacher() && page.RoomId() == 0 && OtherUser(doc, page);
}

// Teachers act on lower levels only; administrators on teachers too, never on administrators.
bool MayDiscipline(const CLectornDoc& doc, const CClassroomPage& page) {
    const UserLevel level = doc.State().Level();
    if (!level.Moderates()) return false;
    const RoomMember* member = OtherUser(doc, page);
    return member && level.Outranks(UserLevel::FromDigit(member->level));
}

}  // namespace

const QString UserActions::kOwnRemovalText = QStringLiteral("您已被踢出服务器，连接已断开。");

namespace UserActions {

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
            const DocumentHost* host = doc.Host();
            return host && host->IsCommandEnabled(command);
        }
        default:
            return false;
    }
}

void RunCommand(CLectornDoc& doc, CClassroomPage& page, int command) {
    if (!IsCommandEnabled(doc, page, command)) return;
    // The sends do not test the login: a closed link drops the text.
    const RoomMember* member = page.SelectedMember();
    const std::string name = member ? member->name : std::string();
    switch (command) {
        case MenuCommand::kPrivateChat:
            if (DocumentHost* host = doc.Host()) host->PrivateChats().Open(name);
            return;
        case MenuCommand::kAllowBoard:
            doc.SendText(ToServer::AllowBoardUse(name));
            return;
        case MenuCommand::kForbidBoard:
            doc.SendText(ToServer::ForbidBoardUse(name));
            return;
        case MenuCommand::kSeriousWarning:
            doc.SendText(ToServer::WarnUser(page.RoomId(), name));
            return;
        case MenuCommand::kRemoveUser:
            doc.SendText(ToServer::RemoveUser(page.RoomId(), name));
            return;
        case MenuCommand::kStudentIpManagement:
        case MenuCommand::kCourseRecordDownload:
            if (DocumentHost* host = doc.Host()) {
                // Opened from a user's row: the dialog starts with that user's address.
                if (command == MenuCommand::kStudentIpManagement && member)
                    host->SuggestBlockedAddress(member->origin);
                host->RunCommand(command);
            }
            return;
        default:
            return;
    }
}

void UserRemoved(CLectornDoc& doc, CClassroomPage& page, const std::string& name) {
    if (name.empty()) return;
    // Decided before leaving: the page and its sound box go with the other room pages.
    const bool soundOn = page.Board().SoundOn();
    if (doc.State().IsOwnName(name)) {
        // No coming back after a removal; the user is told why the rooms closed.
        doc.Keeper().SessionEnded(SessionEnd::Removed);
        doc.LeaveClassroom();
        if (Prompter* prompter = doc.App().platform.prompter) {
            QWidget* owner = doc.Host() ? doc.Host()->Window() : nullptr;
            prompter->ShowMessage(owner, UserActions::kOwnRemovalText, kBoxCaption,
                                  PromptIcon::Warning, PromptButtons::Ok);
        }
    } else {
        Announce(page, name, kRemovedText);
    }
    PlayPageSound(doc.App(), AppSound::Boot, soundOn);
}

void UserWarned(CLectornDoc& doc, CClassroomPage& page, const std::string& name) {
    if (name.empty()) return;
    if (doc.State().IsOwnName(name)) {
        // Frames keep arriving while the box is open; one of them may close this page.
        const QPointer<CClassroomPage> alive(&page);
        if (Prompter* prompter = doc.App().platform.prompter) {
            prompter->ShowMessage(&page, kOwnWarningText, kBoxCaption, PromptIcon::Warning,
                                  PromptButtons::Ok);
        }
        if (!alive) return;
    }
    Announce(page, name, kWarnedText);
    PlayPageSound(doc.App(), AppSound::Warn, page.Board().SoundOn());
}

}  // namespace UserActions
