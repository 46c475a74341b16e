// What the server keeps between runs, in one SQLite file: accounts with salted password hashes,
// the server settings and the permanent address blocks.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "server/PasswordHash.h"

// An account asked for on the service's web site, waiting for an administrator.
struct AccountRequest {
    std::string name;     // GBK bytes
    std::string address;  // where the form came from
    qint64 created = 0;   // seconds since the epoch
};

struct Account {
    std::string name;  // GBK bytes, exactly as the client sends them
    int level = 1;
    bool blocked = false;
};

class AccountStore {
public:
    AccountStore() = default;
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Opens (creating when needed) the database file; false with `error` set when it cannot.
    // `busyMs`: how long a write waits for another process's lock before it fails.
    bool Open(const QString& path, QString* error, int busyMs = 3000);
    bool IsOpen() const { return m_db.isOpen(); }
    // Tries a write and takes it back; false with `error` set when the file cannot be written
    // (SQLite opens a read-only file without complaint and fails only at the first write).
    bool CheckWritable(QString* error);
    // Why the last write failed; empty after one that worked.
    const QString& LastError() const { return m_lastError; }

    std::optional<Account> Find(const std::string& name);
    std::vector<Account> List();
    int Count();
    bool Add(const std::string& name, int level, const std::string& password);
    bool SetPassword(const std::string& name, const std::string& password);
    bool SetBlocked(const std::string& name, bool blocked);
    bool CheckPassword(const std::string& name, const std::string& password);
    // The stored hash, for checking away from the thread that owns the database.
    std::optional<PasswordHash> StoredHash(const std::string& name);

    // The shared teacher password: when set, teacher accounts log in with it.
    bool HasTeacherPassword();
    bool SetTeacherPassword(const std::string& password);
    bool CheckTeacherPassword(const std::string& password);
    std::optional<PasswordHash> TeacherHash();

    std::string SystemMessage();
    bool SetSystemMessage(const std::string& text);
    std::optional<int> OpenMask();
    bool SetOpenMask(int mask);

    // Requests keep the salted hash of the password typed into the form, never the password.
    bool AddRequest(const std::string& name, const std::string& password,
                    const std::string& address, qint64 created);
    bool HasRequest(const std::string& name);
    std::vector<AccountRequest> Requests();
    // Accepting makes a student account with the requested password and drops the request.
    bool AcceptRequest(const std::string& name);
    bool RefuseRequest(const std::string& name);

    std::vector<std::string> PermanentBlocks();
    bool AddPermanentBlock(const std::string& address);
    bool RemovePermanentBlock(const std::string& address);

private:
    std::optional<std::string> Setting(const char* key);
    bool SetSetting(const char* key, const std::string& value);
    bool Exec(const QString& sql);
    bool Run(QSqlQuery& q);

    QSqlDatabase m_db;
    QString m_connection;
    QString m_lastError;
};
