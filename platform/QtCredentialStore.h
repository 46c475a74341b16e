// The OS credential store through QtKeychain (Credential Manager, Secret Service, Keychain).
#pragma once

#include <optional>

#include "platform/CredentialStore.h"

class QtCredentialStore : public CredentialStore {
public:
    explicit QtCredentialStore(const QString& service = kService);

    void Query(const QString& account, QObject* context,
               std::function<void(const CredentialAnswer&)> done) override;
    bool WritePassword(const QString& account, const QString& password) override;
    bool DeletePassword(const QString& account) override;

    static const QString kService;

private:
    bool IsAvailable();

    QString m_service;
    std::optional<bool> m_available;  // asked once per run
};
