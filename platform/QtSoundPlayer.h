// WAV playing through QSoundEffect, one preloaded effect per file; silent without an audio device.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "platform/SoundPlayer.h"

class QSoundEffect;

class QtSoundPlayer : public SoundPlayer {
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;

    void Preload(const QString& path) override;
    void Play(const QString& path) override;

    bool IsSilent() const { return m_silent; }

private:
    QSoundEffect* EffectFor(const QString& path);

    bool m_silent = true;
    QHash<QString, QSoundEffect*> m_effects;  // owned; deleted in the destructor
};
