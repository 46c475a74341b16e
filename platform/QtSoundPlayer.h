// WAV playing through QSoundEffect, one preloaded effect per file; silent without an audio device.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/SoundPlayer.h"

class QSoundEffect;

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    void Preload(const QString& path) override;
    void Play(const QString& path) override;

    // The delay after the first preload before the files are loaded.
    static constexpr int kPreloadDelayMs = 500;

private:
    // Asking for the audio devices starts the sound system, a tenth of a start's work; it is
    // asked, and the preloaded files loaded, once the window is up or at the first sound,
    // whichever comes first.
    bool Silent();
    void LoadPending();
    QSoundEffect* EffectFor(const QString& path);

    std::optional<bool> m_silent;
    QStringList m_pending;  // preloaded but not loaded yet
    QTimer m_preloadTimer;
    QHash<QString, QSoundEffect*> m_effects;  // owned; deleted in the destructor
};
