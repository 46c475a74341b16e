// What every board event means, for the live room and the replayed record alike: one function
// applies a decoded board event to a board and writes its action line, from the one table of
// their texts.
#pragma once

#include <string_view>

#include "core/chat/ChatLines.h"
#include "core/protocol/FromServer.h"

class BoardPanel;

// Applies `event` to `board` and writes the sender's action line (name, " - ", the action) to
// `actions`. With analysis on the shared game changes unseen in the main list; a whole board is
// meant for a board that has left analysis (the page leaves it first, so its box follows).
void ApplyBoardEvent(BoardPanel& board, const FromServer::BoardEvent& event, ChatSink& actions);
