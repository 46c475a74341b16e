// How the dispatcher's handlers reach a room page: through the document's view, by room number.
#pragma once

#include "app/CLectornView.h"
#include "net/CLectornDoc.h"
#include "rooms/CClassroomPage.h"

// The page of `room`; null without a view, for a room outside 0..10 or without a page.
inline CClassroomPage* RoomPage(const CLectornDoc& doc, int room) {
    CLectornView* view = doc.View();
    return view ? view->FindRoomPage(room) : nullptr;
}
