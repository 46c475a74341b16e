// The four popup menus of a room page: the user-list menu (137) with its teacher (138) and
// administrator (139) extensions, and the chat phrase menu (150). Commands are the action data.
#pragma once

#include <QMenu>
#include <memory>

#include "core/protocol/UserLevel.h"

namespace MenuCommand {
constexpr int kPrivateChat = 32771;
constexpr int kAllowBoard = 32772;
constexpr int kForbidBoard = 32773;
constexpr int kSeriousWarning = 32774;
constexpr int kRemoveUser = 32775;
constexpr int kStudentIpManagement = 32776;
constexpr int kCourseRecordDownload = 32777;  // the classroom's "下载课程记录" button
constexpr int kFirstPhrase = 32780;           // + index in the chat code table
constexpr int kFirstCustomPhrase = 32820;     // + slot 0..9
constexpr int kFirstRedefine = 33820;         // + slot 0..9
}  // namespace MenuCommand

class ClassroomMenus {
public:
    ClassroomMenus();

    // Submenu 0 of menu 137: what a right click on the user list shows.
    QMenu* UserListPopup() const { return m_general; }
    // Submenu 0 of menu 150: what the "聊天" button shows.
    QMenu* PhrasePopup() const { return m_phrases; }

    // Appends the teacher's and administrator's items once; repeated calls add nothing.
    void ExtendUserListPopup(UserLevel level, bool classroom);
    // The item of `command` in any of the four menus, or null.
    QAction* FindCommand(int command) const;

private:
    std::unique_ptr<QMenu> m_menu137, m_menu138, m_menu139, m_menu150;
    QMenu* m_general = nullptr;
    QMenu* m_teacher = nullptr;
    QMenu* m_admin = nullptr;
    QMenu* m_phrases = nullptr;
};
