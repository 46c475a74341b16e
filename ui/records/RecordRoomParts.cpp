// Shared widget pieces of the study room and the recording room.
#include "ui/records/RecordRoomParts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <algorithm>

#include "core/records/RecordRoomLayout.h"
#include "platform/AppState.h"
#include "platform/SoundTable.h"
#include "ui/board/BoardInteraction.h"

namespace RecordRoomParts {

void Place(QWidget* w, const PixelRect& r) {
    if (w) w->setGeometry(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
}

QPushButton* MakeButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

void PlaceBoardControls(const BoardControls& c, const RecordRoomBoardRects& r) {
    Place(c.sound, r.sound);
    Place(c.numbers, r.numbers);
    Place(c.forbidden, r.forbidden);
    Place(c.bitmap, r.bitmap);
    Place(c.moveControl, r.moveControl);
    Place(c.analysis, r.analysis);
    Place(c.first, r.first);
    Place(c.back, r.back);
    Place(c.forward, r.forward);
    Place(c.last, r.last);
    Place(c.jump, r.jump);
    Place(c.jumpField, r.jumpField);
    Place(c.open, r.open);
    Place(c.save, r.save);
    Place(c.clear, r.clear);
}

void PlayRecordSound(const AppState& app, std::string_view file) {
    const std::string_view name = file.substr(file.find_last_of("\\/") + 1);
    for (AppSound sound : {AppSound::End, AppSound::System}) {
        if (SoundFileName(sound).toStdString() == name) {
            // The interpreter has checked the page's box and the setting already.
            PlayPageSound(app, sound, true);
            return;
        }
    }
}

}  // namespace RecordRoomParts
