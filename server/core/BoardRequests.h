// A board request applied to a room's board: the board changes the way every client changes its
// copy, and the relay names the sender with its role.
#pragma once

#include <string>

#include "server/core/FromClient.h"
#include "server/core/RoomBoard.h"

// False, changing nothing, for a request that the board refuses or that is no board change.
bool ApplyBoardRequest(RoomBoard& board, const FromClient::Request& request,
                       const std::string& name, int level, std::string* relay);
