// The operating-system seams one client run uses; owned by the application, passed to the document.
#pragma once

class Prompter;
class SoundPlayer;
class SettingsStore;
class CredentialStore;
class Clock;
class Shell;
class Notifier;

struct Platform {
    Prompter* prompter = nullptr;
    SoundPlayer* sound = nullptr;
    SettingsStore* settings = nullptr;
    CredentialStore* credentials = nullptr;
    Clock* clock = nullptr;
    Shell* shell = nullptr;
    Notifier* notifier = nullptr;
};
