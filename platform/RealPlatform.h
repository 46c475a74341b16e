// The Qt implementations of every seam for one client run; owns them and hands out a Platform.
#pragma once

#include <memory>

#include "platform/Platform.h"

class RealPlatform {
public:
    RealPlatform();
    ~RealPlatform();
    RealPlatform(const RealPlatform&) = delete;
    RealPlatform& operator=(const RealPlatform&) = delete;

    const Platform& Get() const { return m_platform; }

private:
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<SoundPlayer> m_sound;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<Shell> m_shell;
    std::unique_ptr<Notifier> m_notifier;
    Platform m_platform;
};
