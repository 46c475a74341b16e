// The room's own chat lines, for the live room and the replayed record alike: a public chat line
// and the lesson's lines, written from the one table of their texts.
#pragma once

#include <string_view>

#include "core/board/BoardHost.h"

// Where chat lines go: a room's chat, a record room's chat box, a test's recorder.
class ChatSink {
public:
    virtual ~ChatSink() = default;
    virtual void AppendChatPiece(const ChatPiece& piece) = 0;
};

// A public chat line: "<" name "> " in blue, then the text in the colour of the sender's level.
void ShowPublicChat(ChatSink& chat, std::string_view name, int level, std::string_view text);

// The lesson's lines: its start with the names present in time (or without), a lesson in
// progress, the roll call's start, an answer, and a user away for more than five minutes.
void ShowLessonStarted(ChatSink& chat, std::string_view names);
void ShowLessonInProgress(ChatSink& chat);
void ShowRollCallStarted(ChatSink& chat);
void ShowRollCallAnswer(ChatSink& chat, std::string_view name);
void ShowAbsentTooLong(ChatSink& chat, std::string_view name);
// The end of the lesson with the names that earned the credit, or that nobody did.
void ShowLessonEnded(ChatSink& chat, std::string_view names);
// The end of the roll call with the names that answered, or that nobody did.
void ShowRollCallEnded(ChatSink& chat, std::string_view names);
