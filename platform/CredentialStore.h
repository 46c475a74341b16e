// The OS credential store for the remembered password.
#pragma once

#include <QString>
#include <optional>

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // False where no credential store answers on this machine.
    virtual bool IsAvailable() = 0;
    // nullopt when nothing is stored for the account or the store did not answer.
    virtual std::optional<QString> ReadPassword(const QString& account) = 0;
    virtual bool WritePassword(const QString& account, const QString& password) = 0;
    virtual bool DeletePassword(const QString& account) = 0;
};
