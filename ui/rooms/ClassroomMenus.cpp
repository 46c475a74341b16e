// Room page menus built from their item tables.
#include "ui/rooms/ClassroomMenus.h"

#include <QAction>

namespace {

struct Phrase {
    int index;  // in the chat code table; the command is kFirstPhrase + index
    const char* code;
    const char* text;
};

// Give each group all eight phrases. The constructor walks the whole array, and a missing entry
// would be zero-filled: an item with an empty code and text that repeats index 0, the command of
// "/01".
struct PhraseGroup {
    const char* title;
    Phrase phrases[8];
};

// The index is the code number less one, so "/23" has index 22 and command 32802. Each group
// leaves the last two numbers of its ten unused, so 8, 9, 18, 19 and so on have no item, and index
// 40 is where the custom slots begin.
const PhraseGroup kPhraseGroups[] = {
    {"问候",
     {{0, "/01", "大家好！"},
      {1, "/02", "老师好！"},
      {2, "/03", "您好！很高兴见到您！"},
      {3, "/04", "好久不见了，还好吧？"},
      {4, "/05", "见到您非常高兴！"},
      {5, "/06", "再见，祝玩得开心！"},
      {6, "/07", "晚安，好梦！"},
      {7, "/08", "祝愉快的一天！"}}},
    {"感谢",
     {{10, "/11", "谢谢老师的精彩讲解！"},
      {11, "/12", "谢谢您！"},
      {12, "/13", "学到很多东西"},
      {13, "/14", "感谢您的热心帮助！"},
      {14, "/15", "我弄明白了，谢谢！"},
      {15, "/16", "上了一堂好课！"},
      {16, "/17", "原来是这样下的，非常感谢！"},
      {17, "/18", "多谢关心！"}}},
    {"提醒",
     {{20, "/21", "现在开始上课了"},
      {21, "/22", "请专心听讲"},
      {22, "/23", "请尊重老师的劳动"},
      {23, "/24", "请不要捣乱课堂秩序"},
      {24, "/25", "请不要说互相不开心的话"},
      {25, "/26", "与课堂无关的话题请用私聊"},
      {26, "/27", "请不要刷屏"},
      {27, "/28", "请互相尊重"}}},
    {"道歉",
     {{30, "/31", "对不起"},
      {31, "/32", "断线了，对不起"},
      {32, "/33", "抱歉，我有急事先走了"},
      {33, "/34", "我要离开一会儿"},
      {34, "/35", "请您原谅"},
      {35, "/36", "对不起，按错了"},
      {36, "/37", "抱歉，我没有想清楚"},
      {37, "/38", "我不是有意的"}}},
};

const QString kGeneralTitle = QStringLiteral("通用");
const QString kTeacherTitle = QStringLiteral("教师");
const QString kAdminTitle = QStringLiteral("管理");
const QString kChatTitle = QStringLiteral("聊天");
const QString kCustomTitle = QStringLiteral("自定义");
const QString kRedefineTitle = QStringLiteral("重定义");
// Captions are data as well as labels: chat sending reads the phrase back from the item's text.
// Changing this separator therefore affects more than the look of the menu.
const QString kPhraseSeparator = QStringLiteral(" : ");

// The command number in the action's data is what FindCommand searches by.
QAction* AddItem(QMenu* menu, const QString& text, int command) {
    QAction* a = menu->addAction(text);
    a->setData(command);
    return a;
}

// The code digit of custom slot s: slot 0 is "/u1", slot 9 "/u0".
int CustomDigit(int slot) { return (slot + 1) % 10; }

}  // namespace

// The four root menus have no parent and are owned here. Submenus made by addMenu belong to their
// root, so the raw pointers stay valid as long as this object lives.
ClassroomMenus::ClassroomMenus()
    : m_menu137(std::make_unique<QMenu>()),
      m_menu138(std::make_unique<QMenu>()),
      m_menu139(std::make_unique<QMenu>()),
      m_menu150(std::make_unique<QMenu>()) {
    m_general = m_menu137->addMenu(kGeneralTitle);
    AddItem(m_general, QStringLiteral("私聊..."), MenuCommand::kPrivateChat);

    m_teacher = m_menu138->addMenu(kTeacherTitle);
    AddItem(m_teacher, QStringLiteral("允许使用棋盘"), MenuCommand::kAllowBoard);
    AddItem(m_teacher, QStringLiteral("禁止使用棋盘"), MenuCommand::kForbidBoard);

    m_admin = m_menu139->addMenu(kAdminTitle);
    AddItem(m_admin, QStringLiteral("严重警告"), MenuCommand::kSeriousWarning);
    AddItem(m_admin, QStringLiteral("踢出教室"), MenuCommand::kRemoveUser);
    AddItem(m_admin, QStringLiteral("学生IP管理"), MenuCommand::kStudentIpManagement);

    m_phrases = m_menu150->addMenu(kChatTitle);
    for (const PhraseGroup& g : kPhraseGroups) {
        QMenu* sub = m_phrases->addMenu(QString::fromUtf8(g.title));
        for (const Phrase& p : g.phrases) {
            AddItem(sub, QString::fromUtf8(p.code) + kPhraseSeparator + QString::fromUtf8(p.text),
                    MenuCommand::kFirstPhrase + p.index);
        }
    }
    QMenu* custom = m_phrases->addMenu(kCustomTitle);
    for (int slot = 0; slot < 10; ++slot) {
        // The caption ends after the separator until a phrase is filled in; slot 0 starts as "/u1
        // : " and slot 9 as "/u0 : ".
        AddItem(custom, QStringLiteral("/u%1").arg(CustomDigit(slot)) + kPhraseSeparator,
                MenuCommand::kFirstCustomPhrase + slot);
    }
    QMenu* redefine = custom->addMenu(kRedefineTitle);
    for (int slot = 0; slot < 10; ++slot) {
        AddItem(redefine, QStringLiteral("/u%1").arg(CustomDigit(slot)),
                MenuCommand::kFirstRedefine + slot);
    }
}

void ClassroomMenus::ExtendUserListPopup(UserLevel level, bool classroom) {
    // Copies are new actions with the same text and command; the originals stay in their own
    // menus.
    auto copyItems = [this](QMenu* from) {
        m_general->addSeparator();
        for (QAction* a : from->actions()) AddItem(m_general, a->text(), a->data().toInt());
    };
    // The item counts keep repeated calls from adding the items twice.
    if (level.IsTeacher() && classroom) {
        // The popup starts with 1 action. The teacher's copy adds a separator and 2 items, making
        // 4, and the administrator's adds a separator and 3, making 8. A second call finds 8 and
        // passes both tests by. Changing the number of items in a menu means adjusting these
        // limits.
        if (m_general->actions().size() < 2) copyItems(m_teacher);
        if (m_general->actions().size() < 5) copyItems(m_admin);
    }
    // For an administrator not handled above, the count goes from 1 to 5. After the teacher's
    // branch it is already past the limit, so nothing is added twice.
    if (level.IsAdministrator() && m_general->actions().size() < 2) copyItems(m_admin);
}

// The search covers nested submenus too, because findChildren is recursive. Separators and the
// entries that open submenus are skipped. The first match wins in menu order, so once the popup is
// extended, a copied command yields the copy in menu 137 and not the original.
QAction* ClassroomMenus::FindCommand(int command) const {
    for (QMenu* root : {m_menu137.get(), m_menu138.get(), m_menu139.get(), m_menu150.get()}) {
        for (QAction* a : root->findChildren<QAction*>()) {
            if (!a->isSeparator() && !a->menu() && a->data().toInt() == command) return a;
        }
    }
    return nullptr;
}
