// Shared widget pieces of the study room and the recording room.
#include "ui/records/RecordRoomParts.h"

#include <QPushButton>
#include <QSpinBox>
#include <QString>

#include "core/records/RecordRoomLayout.h"
#include "platform/AppState.h"
#include "platform/SoundTable.h"
#include "ui/board/BoardInteraction.h"
#include "ui/roompage/RoomPageKit.h"

namespace RecordRoomParts {

void PlaceBoardControls(const BoardControls& c, const RecordRoomBoardRects& r) {
    using RoomPageKit::Place;
    RoomPageKit::PlaceBoardSwitches(c, r.switches);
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
