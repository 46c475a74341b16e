// What teachers and administrators do to the people in a room: the user-list popup's commands
// with their own checks, and the room's side of the server's removal and warning announcements.
#pragma once

#include <QString>
#include <string>

class CClassroomPage;
class CLectornDoc;

namespace UserActions {
// Told once the rooms have closed after this user's removal.
extern const QString kOwnRemovalText;

// Commands 32771..32776 of the page's user-list popup and the classroom's 32777 button.
// Unknown commands are disabled.
bool IsCommandEnabled(const CLectornDoc& doc, const CClassroomPage& page, int command);
// Tests the command's conditions again and does nothing when they do not hold.
void RunCommand(CLectornDoc& doc, CClassroomPage& page, int command);

// Reached from the dispatcher through the named room's page, with a non-empty name (GBK).
void UserRemoved(CLectornDoc& doc, CClassroomPage& page, const std::string& name);  // [307]
void UserWarned(CLectornDoc& doc, CClassroomPage& page, const std::string& name);   // [308]
}  // namespace UserActions
