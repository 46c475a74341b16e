// Widget pieces both record rooms use: placing the board's controls from their layout and
// playing the sounds that the course-record interpreter names.
#pragma once

#include <string_view>

struct AppState;
struct BoardControls;
struct RecordRoomBoardRects;

namespace RecordRoomParts {

// The board switches, the separator's place excepted, and the bottom row.
void PlaceBoardControls(const BoardControls& c, const RecordRoomBoardRects& r);
// A sound file named by the interpreter ("Sound\\End.wav"), found in the sound table.
void PlayRecordSound(const AppState& app, std::string_view file);

}  // namespace RecordRoomParts
