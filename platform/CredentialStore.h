// The OS credential store for the remembered password.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;

// What the store said when it was asked at start-up.
struct CredentialAnswer {
    bool available = false;           // false: no credential store answers on this machine
    std::optional<QString> password;  // what it holds for the account that was asked about
};

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Asks without waiting whether the store answers and what it holds for `account` (empty:
    // only whether it answers). `done` runs once on this thread, possibly before Query returns,
    // and never once `context` is gone. A store that does not answer in time counts as missing.
    virtual void Query(const QString& account, QObject* context,
                       std::function<void(const CredentialAnswer&)> done) = 0;
    // These wait for the store: they run at exit only.
    virtual bool WritePassword(const QString& account, const QString& password) = 0;
    virtual bool DeletePassword(const QString& account) = 0;
};
