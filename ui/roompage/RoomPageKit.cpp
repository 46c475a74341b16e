// The room pages' shared widget pieces.
#include "ui/roompage/RoomPageKit.h"

#include <QCheckBox>
#include <QPushButton>
#include <QString>
#include <algorithm>

#include "ui/board/BoardInteraction.h"

namespace RoomPageKit {

// Puts widgets at computed pixel rectangles and makes the pages' push buttons. PlaceBoardSwitches
// sends each switch through Place, so a control set may lack some; a width of -5 is set as 0.
void Place(QWidget* w, const PixelRect& r) {
    if (w) w->setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
}

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // In a dialog Qt gives push buttons auto-default, which lets Enter press the focused one.
    b->setAutoDefault(false);
    return b;
}

void PlaceBoardSwitches(const BoardControls& c, const BoardSwitchRects& r) {
    Place(c.sound, r.sound);
    Place(c.numbers, r.numbers);
    Place(c.forbidden, r.forbidden);
    Place(c.bitmap, r.bitmap);
    Place(c.moveControl, r.moveControl);
    Place(c.analysis, r.analysis);
}

}  // namespace RoomPageKit
