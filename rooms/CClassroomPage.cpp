/*
 * Builds a room's page as one centred label, whose text the tab control derives from the room
 * number, and remembers the menu level last given.
 */
#include "rooms/CClassroomPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/CRoomTabCtrl.h"

CClassroomPage::CClassroomPage(CLectornDoc& doc, AppState& app, int room, QWidget* parent)
    : CTabPage(room, parent), m_doc(doc), m_app(app), m_roomId(room) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(CRoomTabCtrl::RoomLabel(room), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void CClassroomPage::SetupPopupMenus(int level) { m_menuLevel = level; }
