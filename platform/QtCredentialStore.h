// The OS credential store through QtKeychain (Credential Manager, Secret Service, Keychain).
#pragma once

#include <optional>

#include "platform/CredentialStore.h"

class QtCredentialStore : public CredentialStore {
public:
    explicit QtCredentialStore(const QString& service = kService);

    bool IsAvailable() override;
    std::optional<QString> ReadPassword(const QString& account) override;
    bool WritePassword(const QString& account, const QString& password) override;
    bool DeletePassword(const QString& account) override;

    static const QString kService;

private:
    QString m_service;
    std::optional<bool> m_available;  // asked once per run
};
