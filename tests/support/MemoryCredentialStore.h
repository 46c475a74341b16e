// Test double of CredentialStore: passwords in memory; `available = false` stands for a machine
// where no credential store answers (every call then fails).
#pragma once

#include <QMap>

#include "platform/CredentialStore.h"

class MemoryCredentialStore : public CredentialStore {
public:
    bool IsAvailable() override { return available; }
    std::optional<QString> ReadPassword(const QString& account) override {
        if (!available || !passwords.contains(account)) return std::nullopt;
        return passwords.value(account);
    }
    bool WritePassword(const QString& account, const QString& password) override {
        if (!available) return false;
        passwords.insert(account, password);
        return true;
    }
    bool DeletePassword(const QString& account) override {
        if (!available) return false;
        passwords.remove(account);
        return true;
    }

    bool available = true;
    QMap<QString, QString> passwords;  // account -> password
};
