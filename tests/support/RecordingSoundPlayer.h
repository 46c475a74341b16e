// Test double of SoundPlayer: records the path of every sound played, in order.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/SoundPlayer.h"

class RecordingSoundPlayer : public SoundPlayer {
public:
    void Play(const QString& path) override { played.append(path); }
    void Preload(const QString& path) override { preloaded.append(path); }

    QStringList played;
    QStringList preloaded;
};
