// The room page's chat sending: the send command with its shortcuts, the phrase menu commands and
// the custom phrase dialog (the document keeps the phrases and "UserChat.txt").
#pragma once

#include <QString>

#include "core/rooms/ChatPhrases.h"

struct AppState;
class CClassroomPage;
class CLectornDoc;

namespace ChatCommands {

// The longest chat text the input takes, in characters.
inline constexpr int kTextLimit = 500;

// Enter in the chat input.
void SendInput(CClassroomPage& page, CLectornDoc& doc);
// A text of the user's own, not typed (a lesson plan's comment), as public chat lines of at most
// kTextLimit characters each, broken at a line end where one is near. While the link is down
// nothing is sent and the page says so; false then.
bool SendText(CClassroomPage& page, CLectornDoc& doc, const QString& text);
// Phrase menu commands 32780..32829 and 33820..33829.
void RunPhraseCommand(CClassroomPage& page, CLectornDoc& doc, int command);
void DefineCustomPhrase(CClassroomPage& page, CLectornDoc& doc, int slot, bool send);
// Copies the document's custom phrases into the page's menu items.
void CopyCustomPhrasesToMenu(CClassroomPage& page, const CLectornDoc& doc);

}  // namespace ChatCommands
