// The client's sounds: which file each is and what switches it, played through the SoundPlayer.
#pragma once

#include <QString>

#include "core/board/BoardHost.h"
#include "platform/AppSettings.h"

struct AppState;

enum class AppSound { Move, Back, Next, Start, Attention, System, End, Warn, Boot };

// The file name below AppFolder's "Sound" folder ("Move.wav", ...).
QString SoundFileName(AppSound sound);
// The full path: AppFolder + "Sound" + separator + file name.
QString SoundPath(const AppState& app, AppSound sound);
// Board sounds follow "MoveSound", the others "InfoSound".
bool IsBoardSound(AppSound sound);
AppSound FromBoardSound(BoardSound sound);

// The first state of a new page's "声音" box: on when any of the three sound settings is.
bool PageSoundInitiallyOn(const AppSettings& settings);

// Plays `sound` without waiting when the page's "声音" box and the matching setting are on.
// Returns whether it was started.
bool PlayPageSound(const AppState& app, AppSound sound, bool pageSoundOn);
inline bool PlayPageSound(const AppState& app, BoardSound sound, bool pageSoundOn) {
    return PlayPageSound(app, FromBoardSound(sound), pageSoundOn);
}
