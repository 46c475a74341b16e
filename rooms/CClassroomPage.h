// The page of one room: the classroom (room 0) or seminar room 1..10. For now a plain page that
// holds the room's identity and permissions, so the lobby's room commands work end to end.
#pragma once

#include "app/CTabPage.h"

struct AppState;
class CLectornDoc;

class CClassroomPage : public CTabPage {
    Q_OBJECT
public:
    CClassroomPage(CLectornDoc& doc, AppState& app, int room, QWidget* parent = nullptr);

    int RoomId() const { return m_roomId; }
    // The user level of the login under which the page was made.
    int PageLevel() const { return m_pageLevel; }
    void SetPageLevel(int level) { m_pageLevel = level; }
    // Builds the user-list menus for `level`.
    void SetupPopupMenus(int level);
    bool MayUseBoard() const { return m_mayUseBoard; }
    void SetMayUseBoard(bool may) { m_mayUseBoard = may; }

private:
    CLectornDoc& m_doc;
    AppState& m_app;
    int m_roomId;
    int m_pageLevel = 0;
    int m_menuLevel = -1;
    bool m_mayUseBoard = false;
};
