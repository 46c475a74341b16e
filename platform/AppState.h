// Application-wide values of one client run, owned by CLectornApp and passed to whoever needs them.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "platform/AppSettings.h"
#include "platform/ApplicationName.h"
#include "platform/Platform.h"
#include "platform/RecentFileList.h"

class QDialog;

// The colour of the time that starts a chat line.
inline constexpr std::uint32_t kChatTimeRgb = 0x808080;

struct AppState {
    QString titleText = kProductTitle;
    QString appFolder;  // working folder at start-up, ending in the native separator
    // Folder of the client's own executable, absolute; the only place the updater is taken from.
    QString executableFolder;
    QString clientVersion = QStringLiteral("021");
    QString playbackPath;
    bool doNotDisturb = false;
    // Off when the client was started with a course-record file: the ten custom chat phrases
    // then stay empty for the whole run.
    bool loadCustomPhrases = true;
    AppSettings settings;
    // Course-record files opened through the main window, most recent first.
    RecentFileList recentFiles;
    // False when no credential store answered: the password then lasts for this run only.
    bool credentialStoreAvailable = false;
    // The credential store has been asked at start-up and has not answered yet.
    bool credentialQueryPending = false;
    // Runs when the credential store has answered (the login dialog fills the password then).
    std::function<void()> credentialsAnswered;
    Platform platform;
    // Runs our own modal dialogs (see RunModal); tests set it to fill and accept the dialog
    // without a nested loop. Empty: the dialog's own exec().
    std::function<int(QDialog&)> runModal;
    // Ends the client once the updater has been started; tests replace it. Empty: exit code 0
    // after 100 ms, through the normal way out, so the settings are still written.
    std::function<void()> endClient;

    // The local time "hh:mm " that starts a chat line when "ChatTimes" is on.
    QString ChatTimePrefixText() const;
    // AppFolder + relative name, with the native separators ("Sound/Move.wav" on Linux).
    QString DataPath(const QString& relative) const;
};
