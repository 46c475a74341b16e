// The room page's chat sending: the send command with its shortcuts, the phrase menu commands and
// the custom phrase dialog (the document keeps the phrases and "UserChat.txt").
#pragma once

#include "core/rooms/ChatPhrases.h"

struct AppState;
class CClassroomPage;
class CLectornDoc;

namespace ChatCommands {

// Enter in the chat input.
void SendInput(CClassroomPage& page, CLectornDoc& doc);
// Phrase menu commands 32780..32829 and 33820..33829.
void RunPhraseCommand(CClassroomPage& page, CLectornDoc& doc, int command);
void DefineCustomPhrase(CClassroomPage& page, CLectornDoc& doc, int slot, bool send);
// Copies the document's custom phrases into the page's menu items.
void CopyCustomPhrasesToMenu(CClassroomPage& page, const CLectornDoc& doc);

}  // namespace ChatCommands
