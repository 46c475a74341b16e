// What the document needs of the windows around it; the view implements it. Without a host
// (tests, the end of a run) the dispatcher changes the state and shows nothing.
#pragma once

#include <string>

#include "link/LoginCommand.h"

class PrivateChatHost;
class QWidget;
class RoomHost;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    // The parent of the dispatcher's boxes.
    virtual QWidget* Window() = 0;
    // The page of `room`; null for a room outside 0..10 or without a page.
    virtual RoomHost* FindRoom(int room) = 0;
    virtual PrivateChatHost& PrivateChats() = 0;

    // The lobby enters the classroom, or brings its tab to the front; false without a lobby.
    virtual bool EnterClassroom() = 0;
    // The lobby's leave command; false when there is no lobby.
    virtual bool LeaveClassroom() = 0;
    // Selects the lobby and runs its login command as if its button had been pressed, the
    // dialog opening as `start` says.
    virtual void StartLogin(LoginStart start = LoginStart::Fresh) = 0;
    // The server-management commands (32776..32779), which the room pages' menus offer too.
    virtual bool IsCommandEnabled(int command) const = 0;
    virtual void RunCommand(int command) = 0;
    // The student IP management opened from a user's row: that user's address is offered.
    virtual void SuggestBlockedAddress(const std::string& /*address*/) {}
};
