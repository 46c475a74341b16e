// What the server keeps between runs: accounts with salted password hashes, the server settings,
// the permanent address blocks and the account requests. In one SQLite file by default, or in a
// PostgreSQL database that several servers share (the day's course records with them).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/DatabaseAddress.h"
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

class AccountStore : public QObject {
    Q_OBJECT
public:
    AccountStore() = default;
    ~AccountStore() override;
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Opens (creating when needed) the database file; false with `error` set when it cannot.
    // `busyMs`: how long a write waits for another process's lock before it fails.
    bool Open(const QString& path, QString* error, int busyMs = 3000);
    // Connects to the PostgreSQL database and brings its schema up to date.
    bool OpenPostgres(const DatabaseAddress& database, QString* error);
    // The database the server is started with: `database` when it names one, else the SQLite
    // file in `dataDir`.
    bool OpenFor(const QString& dataDir, const DatabaseAddress& database, QString* error,
                 int busyMs = 3000);
    bool IsOpen() const { return m_db.isOpen(); }
    // Tries a write and takes it back; false with `error` set when the file cannot be written
    // (SQLite opens a read-only file without complaint and fails only at the first write).
    bool CheckWritable(QString* error);
    // Why the last write failed; empty after one that worked.
    const QString& LastError() const { return m_lastError; }

    // Whether the database answered the last time it was asked: a statement's outcome, or the
    // check below. A SQLite file is always reachable once open.
    bool Reachable() const { return m_reachable; }
    // Asks the database now with a light query, connecting again when the link had broken;
    // announces a change.
    bool CheckReachable();
    // Checks every `periodMs` while the event loop runs, so that a server learns of a database
    // that went away or came back without a statement of its own.
    void WatchReachability(int periodMs);

    // Runs `statements` on a fresh query of the store's connection and returns their answer.
    // When they fail because the link to PostgreSQL broke (a restart, the network), the link is
    // opened again and they run once more: what the broken link carried has not run, or, when
    // it broke on the answer, runs again as a no-op or a refusal. Failures of `write`s are kept
    // in LastError. For the tables other parts of the server keep in the same database.
    bool Execute(const std::function<bool(QSqlQuery&)>& statements, bool write);
    // Ends a transaction of `statements` that failed, on a query of its own, so that the failure
    // stays on the query that met it.
    void RollBack();
    // Runs `sql` with `values` inside `statements`, prepared once per connection, for the
    // statements run often; the query holds the answer until the next run. Null when it failed.
    QSqlQuery* Run(const QString& sql, const QVariantList& values);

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
    // A room's board as the server keeps it across a restart (RoomBoard's bytes).
    std::optional<std::string> StoredBoard(int room);
    bool StoreBoard(int room, const std::string& bytes);

    // Requests keep the salted hash of the password typed into the form, never the password.
    bool AddRequest(const std::string& name, const std::string& password,
                    const std::string& address, qint64 created);
    bool HasRequest(const std::string& name);
    std::vector<AccountRequest> Requests();
    // Accepting makes a student account with the requested password and drops the request.
    bool AcceptRequest(const std::string& name);
    bool RefuseRequest(const std::string& name);

    std::vector<std::string> PermanentBlocks();
    // Whether a permanent block's pattern matches `address`.
    bool BlockedPermanently(const std::string& address);
    bool AddPermanentBlock(const std::string& address);
    bool RemovePermanentBlock(const std::string& address);

    // How costly the hashes this store makes are; tests that make many accounts lower it.
    void SetHashIterations(int iterations) { m_hashIterations = iterations; }

    // The schema this server writes; a database of a later one is refused.
    static constexpr int kSchemaVersion = 2;

    // What differs between the two SQL dialects; the statements are otherwise the same.
    struct Dialect {
        const char* blob;             // raw bytes column type
        const char* bigint;           // 64-bit integer column type
        const char* begin;            // a transaction that takes the write lock at once
        const char* lockSchema;       // serialises servers upgrading at the same time, or null
        const char* upsertSetting;    // (key, value)
        const char* insertBlockOnce;  // (address), nothing when present
        // Serialises the writers of one day's course record inside a transaction (day as
        // yyyymmdd), or null where the transaction's lock does it already.
        const char* lockRecordDay;
    };
    const Dialect& SqlDialect() const { return *m_dialect; }
    bool IsPostgres() const;

signals:
    void ReachableChanged(bool reachable);

private:
    bool UpgradeSchema(QString* error);
    std::optional<std::string> Setting(const char* key);
    bool SetSetting(const char* key, const std::string& value);
    // Opens the link again after it broke; false while the database cannot be reached.
    bool Reconnect(QString* error);
    bool LinkAnswers();
    void SetReachable(bool reachable, const QString& why = {});

    QSqlDatabase m_db;
    const Dialect* m_dialect = nullptr;
    QString m_connection;
    QString m_lastError;
    bool m_reachable = true;
    // A statement waits this long after a failed reconnect before it tries again itself, so an
    // unreachable database does not cost every statement a connection attempt.
    QElapsedTimer m_lastReconnect;
    QTimer m_watch;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;  // on the open connection
    QSqlQuery* m_lastRun = nullptr;
    int m_hashIterations = PasswordHash::kIterations;  // whose error tells what failed in Execute
};
