// Asynchronous WAV playing; silent where no audio device exists.
#pragma once

#include <QString>

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the WAV file at path without waiting; a missing file plays the system's default sound.
    virtual void Play(const QString& path) = 0;
    // Loads the file ahead of its first Play so that play starts without delay; optional.
    virtual void Preload(const QString& path) { (void)path; }
};
