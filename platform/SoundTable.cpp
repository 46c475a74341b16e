/*
 * Turns a sound event into a WAV path and hands it to the player when the switches allow it. Board
 * events are first mapped to AppSound, so both kinds pass through the same PlayPageSound. Nothing
 * is stored here: the folder, the settings and the player all come from AppState.
 */
#include "platform/SoundTable.h"

#include <QDir>

#include "platform/AppState.h"
#include "platform/SoundPlayer.h"

QString SoundFileName(AppSound sound) {
    switch (sound) {
        case AppSound::Move:
            return QStringLiteral("Move.wav");
        case AppSound::Back:
            return QStringLiteral("Back.wav");
        case AppSound::Next:
            return QStringLiteral("Next.wav");
        case AppSound::Start:
            return QStringLiteral("Start.wav");
        case AppSound::Attention:
            return QStringLiteral("Attention.wav");
        case AppSound::System:
            return QStringLiteral("System.wav");
        case AppSound::End:
            return QStringLiteral("End.wav");
        case AppSound::Warn:
            return QStringLiteral("Warn.wav");
        case AppSound::Boot:
            return QStringLiteral("Boot.wav");
    }
    return {};
}

QString SoundPath(const AppState& app, AppSound sound) {
    // appFolder must already end in a separator, since none is added: "/opt/app/" with Move gives
    // "/opt/app/Sound/Move.wav" on Unix.
    return app.appFolder + QStringLiteral("Sound") + QDir::separator() + SoundFileName(sound);
}

bool IsBoardSound(AppSound sound) {
    return sound == AppSound::Move || sound == AppSound::Back || sound == AppSound::Next;
}

AppSound FromBoardSound(BoardSound sound) {
    switch (sound) {
        case BoardSound::Move:
            return AppSound::Move;
        case BoardSound::Back:
            return AppSound::Back;
        case BoardSound::Next:
            return AppSound::Next;
    }
    return AppSound::Move;
}

bool PageSoundInitiallyOn(const AppSettings& settings) {
    // "EnterSound" switches no sound of its own but still turns the box on.
    return settings.moveSound || settings.infoSound || settings.enterSound;
}

bool PlayPageSound(const AppState& app, AppSound sound, bool pageSoundOn) {
    if (!pageSoundOn) return false;
    // With only infoSound on, Start plays and Move does not. With only enterSound on, every sound
    // is refused here, although the page's box starts on.
    const bool switchedOn = IsBoardSound(sound) ? app.settings.moveSound : app.settings.infoSound;
    if (!switchedOn || !app.platform.sound) return false;
    app.platform.sound->Play(SoundPath(app, sound));
    // True means the player was asked; it may still stay silent, for instance without an audio
    // device.
    return true;
}
