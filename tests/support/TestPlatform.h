// Every seam's test double in one bundle, filled into a Platform for the code under test.
#pragma once

#include "platform/Platform.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrompter.h"
#include "tests/support/FakeShell.h"
#include "tests/support/MemoryCredentialStore.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/RecordingSoundPlayer.h"

struct TestPlatform {
    FakePrompter prompter;
    RecordingSoundPlayer sound;
    MemorySettingsStore settings;
    MemoryCredentialStore credentials;
    FakeClock clock;
    FakeShell shell;
    RecordingNotifier notifier;

    Platform Get() {
        return Platform{&prompter, &sound, &settings, &credentials, &clock, &shell, &notifier};
    }
};
