// Application-wide values of one client run, owned by CLectornApp and passed to whoever needs them.
#pragma once

#include <QString>

#include "app/AppSettings.h"
#include "platform/Platform.h"

struct AppState {
    QString titleText = QStringLiteral("Vorel");
    QString appFolder;  // working folder at start-up, ending in the native separator
    QString clientVersion = QStringLiteral("021");
    QString playbackPath;
    bool doNotDisturb = false;
    AppSettings settings;
    // False when no credential store answered: the password then lasts for this run only.
    bool credentialStoreAvailable = false;
    Platform platform;

    // AppFolder + relative name, with the native separators ("Sound/Move.wav" on Linux).
    QString DataPath(const QString& relative) const;
};
