// "UserChat.txt" in AppFolder: the ten custom chat phrases, read when the document is made and
// written whole after each definition.
#pragma once

#include "core/rooms/ChatPhrases.h"

struct AppState;

// Empty phrases when the file is missing or unreadable.
ChatPhrases::CustomPhrases LoadCustomPhrases(const AppState& app);
// Written whole or not at all; a file that cannot be written is left as it is, without a message.
void SaveCustomPhrases(const AppState& app, const ChatPhrases::CustomPhrases& phrases);
