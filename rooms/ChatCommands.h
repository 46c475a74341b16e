// The room page's chat sending: the send command with its shortcuts, the phrase menu commands,
// the custom phrase dialog, and "UserChat.txt" in AppFolder.
#pragma once

#include "rooms/ChatPhrases.h"

struct AppState;
class CClassroomPage;
class CLectornDoc;

namespace ChatCommands {

// Empty phrases when the file is missing or unreadable.
ChatPhrases::CustomPhrases LoadCustomPhrases(const AppState& app);
// Created anew; a file that cannot be written is left as it is, without a message.
void SaveCustomPhrases(const AppState& app, const ChatPhrases::CustomPhrases& phrases);

// Enter in the chat input.
void SendInput(CClassroomPage& page, CLectornDoc& doc);
// Phrase menu commands 32780..32829 and 33820..33829.
void RunPhraseCommand(CClassroomPage& page, CLectornDoc& doc, int command);
void DefineCustomPhrase(CClassroomPage& page, CLectornDoc& doc, int slot, bool send);
// Copies the document's custom phrases into the page's menu items.
void CopyCustomPhrasesToMenu(CClassroomPage& page, const CLectornDoc& doc);

}  // namespace ChatCommands
