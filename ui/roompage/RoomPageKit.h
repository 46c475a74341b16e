// What every room page (classroom, study room, recording room) builds its widgets with: placing a
// widget at a layout's rectangle, its push buttons, and its six board switches.
#pragma once

#include "core/board/BoardGeometry.h"

struct BoardControls;
class QPushButton;
class QString;
class QWidget;

namespace RoomPageKit {

// A null widget is skipped; a negative size (a page squeezed below its layout) becomes empty.
void Place(QWidget* w, const PixelRect& r);
// A push button that never becomes the default by gaining the focus.
QPushButton* MakeButton(const QString& text, QWidget* parent);
// The sound, numbers, forbidden, picture, move-control and analysis switches.
void PlaceBoardSwitches(const BoardControls& c, const BoardSwitchRects& r);

}  // namespace RoomPageKit
