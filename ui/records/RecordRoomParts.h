// Widget pieces both record rooms use: placing controls from a layout and playing the sounds
// that the course-record interpreter names.
#pragma once

#include <string_view>

#include "core/board/BoardPanel.h"

struct AppState;
struct BoardControls;
struct RecordRoomBoardRects;
class QPushButton;
class QString;
class QWidget;

namespace RecordRoomParts {

void Place(QWidget* w, const PixelRect& r);
// A push button that never becomes the default by gaining the focus.
QPushButton* MakeButton(const QString& text, QWidget* parent);
// The board switches, the separator's place excepted, and the bottom row.
void PlaceBoardControls(const BoardControls& c, const RecordRoomBoardRects& r);
// A sound file named by the interpreter ("Sound\\End.wav"), found in the sound table.
void PlayRecordSound(const AppState& app, std::string_view file);

}  // namespace RecordRoomParts
