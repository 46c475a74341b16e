// A board request applied to a room's board, and what the room is told of it.
#include "server/core/BoardRequests.h"

#include "core/protocol/ServerMessages.h"

namespace SM = ServerMessages;
namespace FC = FromClient;

// Finds out which board change a request asks for, makes it on the room's board, and only then
// writes the message that tells the room. A refused load, move or mark returns before relay is
// written, so the caller must use relay only on true.
bool ApplyBoardRequest(RoomBoard& board, const FC::Request& request, const std::string& name,
                       int level, std::string* relay) {
    if (const auto* r = std::get_if<FC::LoadGame>(&request)) {
        if (!board.Load(r->moves)) return false;
        *relay = SM::GameLoaded(r->room, name, level, r->moves);
    } else if (const auto* r = std::get_if<FC::PlayMove>(&request)) {
        if (!board.Play(r->move)) return false;
        *relay = SM::MovePlayed(r->room, r->move, name, level);
    } else if (const auto* r = std::get_if<FC::BoardStep>(&request)) {
        // Steps have no refusal: they are relayed even when the board had nowhere to go.
        switch (r->code) {
            case MessageCode::StepBack:
                board.GoBack();
                break;
            case MessageCode::StepForward:
                board.GoForward();
                break;
            case MessageCode::GoToFirstMove:
                board.GoFirst();
                break;
            case MessageCode::GoToLastMove:
                board.GoLast();
                break;
            // Any code not named above clears the board, so a new step code needs its own case
            // here.
            default:
                board.Clear();
                break;
        }
        *relay = SM::BoardStep(CodeNumber(r->code), r->room, name, level);
    } else if (const auto* r = std::get_if<FC::JumpToMove>(&request)) {
        board.JumpTo(r->number);
        *relay = SM::JumpedTo(r->room, r->number, name, level);
    } else if (const auto* r = std::get_if<FC::SetMark>(&request)) {
        if (!board.Mark(r->mark)) return false;
        *relay = SM::MarkSet(r->room, r->mark, name, level);
    } else {
        // Requests that are not about the board end here, with board and relay untouched.
        return false;
    }
    return true;
}
