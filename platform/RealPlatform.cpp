// Builds the real seams.
#include "platform/RealPlatform.h"

#include "platform/QtCredentialStore.h"
#include "platform/QtNotifier.h"
#include "platform/QtPrompter.h"
#include "platform/QtSettingsStore.h"
#include "platform/QtShell.h"
#include "platform/QtSoundPlayer.h"
#include "platform/SystemClock.h"

// Members are built in the order the header declares them. m_platform is declared last and filled
// in the body, once all seven objects exist.
RealPlatform::RealPlatform()
    : m_prompter(std::make_unique<QtPrompter>()),
      m_sound(std::make_unique<QtSoundPlayer>()),
      m_settings(std::make_unique<QtSettingsStore>()),
      m_credentials(std::make_unique<QtCredentialStore>()),
      m_clock(std::make_unique<SystemClock>()),
      m_shell(std::make_unique<QtShell>()),
      m_notifier(std::make_unique<QtNotifier>()) {
    // These are plain pointers without ownership: a copy of the Platform must not be used after
    // this object is gone.
    m_platform.prompter = m_prompter.get();
    m_platform.sound = m_sound.get();
    m_platform.settings = m_settings.get();
    m_platform.credentials = m_credentials.get();
    m_platform.clock = m_clock.get();
    m_platform.shell = m_shell.get();
    m_platform.notifier = m_notifier.get();
}

// Members are destroyed in reverse order; the settings store syncs as it goes.
RealPlatform::~RealPlatform() = default;
