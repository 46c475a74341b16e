// Storage of accounts, settings, permanent blocks and requests in SQLite or PostgreSQL; every
// value goes in as a bound parameter, never as SQL text.
#include "server/AccountStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "server/CourseRecordTable.h"
#include "server/SqlBytes.h"
#include "server/core/AddressPattern.h"

namespace {
using SqlBytes::Bytes;
using SqlBytes::Str;
// The text form is "iterations:salt:hash" with salt and hash in hex. For 1000 iterations and a
// salt of the bytes 0A FF it starts "1000:0aff:". Hex digits never include a colon, so DecodeHash
// can split on it.
std::string EncodeHash(const PasswordHash& h) {
    return std::to_string(h.iterations) + ":" + h.salt.toHex().toStdString() + ":" +
           h.hash.toHex().toStdString();
}
std::optional<PasswordHash> DecodeHash(const std::string& s) {
    const QList<QByteArray> parts = Bytes(s).split(':');
    // Text without exactly three parts yields no hash, which the password checks treat as a
    // mismatch.
    if (parts.size() != 3) return std::nullopt;
    PasswordHash h;
    h.iterations = parts[0].toInt();
    h.salt = QByteArray::fromHex(parts[1]);
    h.hash = QByteArray::fromHex(parts[2]);
    return h;
}
// Qt keeps connections in one table per process, keyed by name, and adding a name twice replaces
// the first. The counter gives each store its own name, and being atomic it does so across threads
// too.
std::atomic<int> g_connectionCounter{0};

// The values are positional and must follow the field order of Dialect. BEGIN IMMEDIATE takes
// SQLite's write lock at once, so a second writer waits at the start instead of failing halfway;
// that is why no separate schema lock is given here.
constexpr AccountStore::Dialect kSqlite{
    "BLOB",
    "INTEGER",
    "BEGIN IMMEDIATE",
    nullptr,
    "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)",
    "INSERT OR IGNORE INTO blocks (address) VALUES (?)",
    nullptr,
};
// The advisory locks belong to the transaction, so COMMIT or ROLLBACK releases them and no unlock
// statement exists. BIGINT is needed because PostgreSQL's INTEGER has 32 bits, while request times
// are 64-bit values.
constexpr AccountStore::Dialect kPostgres{
    "BYTEA",
    "BIGINT",
    "BEGIN",
    // Two servers starting on an empty database would race to create the same tables.
    "SELECT pg_advisory_xact_lock(7331001)",
    "INSERT INTO settings (key, value) VALUES (?, ?) "
    "ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value",
    "INSERT INTO blocks (address) VALUES (?) ON CONFLICT DO NOTHING",
    "SELECT pg_advisory_xact_lock(7331002, ?)",
};

// Step N brings a database from version N-1 to N. Tables a file made before versions were
// kept already has are left alone by IF NOT EXISTS.
QStringList SchemaStep(int version, const AccountStore::Dialect& d) {
    // Names, addresses and setting values use the blob type, so their bytes are stored without any
    // text conversion and are compared and sorted byte by byte.
    const QString blob = QString::fromLatin1(d.blob);
    switch (version) {
        case 1:
            return {
                QStringLiteral("CREATE TABLE IF NOT EXISTS accounts (name %1 PRIMARY KEY, "
                               "level INTEGER NOT NULL, password TEXT NOT NULL, "
                               "blocked INTEGER NOT NULL DEFAULT 0)")
                    .arg(blob),
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value %1 NOT NULL)")
                    .arg(blob),
                QStringLiteral("CREATE TABLE IF NOT EXISTS blocks (address %1 PRIMARY KEY)")
                    .arg(blob),
                QStringLiteral("CREATE TABLE IF NOT EXISTS requests (name %1 PRIMARY KEY, "
                               "password TEXT NOT NULL, address %1 NOT NULL, "
                               "created %2 NOT NULL)")
                    .arg(blob, QString::fromLatin1(d.bigint))};
        case 2:
            return CourseRecordTable::Schema(d);
        // An unknown version gives no statements, yet UpgradeSchema would still record it as
        // reached. Raising kSchemaVersion therefore needs a new case here.
        default:
            return {};
    }
}
}  // namespace

AccountStore::~AccountStore() {
    // Order matters: Qt wants no query or database handle left on a connection when it is removed.
    // The cached queries go first, then the member handle is replaced by an empty one, and only
    // then is the name removed.
    m_prepared.clear();
    // No connection was ever registered, so there is nothing to close or remove.
    if (m_connection.isEmpty()) return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// The dialect is recognised by its address, so m_dialect must point at one of the two constants
// above and never at a copy.
bool AccountStore::IsPostgres() const { return m_dialect == &kPostgres; }

void AccountStore::SetReachable(bool reachable, const QString& why) {
    // Only a change is logged and signalled. Execute reports success after each statement that
    // gets an answer, and without this test every one of them would emit the signal.
    if (reachable == m_reachable) return;
    m_reachable = reachable;
    if (reachable)
        qInfo("the database can be reached again");
    else
        qWarning("the database cannot be reached: %s", qPrintable(why));
    emit ReachableChanged(reachable);
}

bool AccountStore::LinkAnswers() {
    // isOpen only tells that the connection was opened earlier; a link that broke since then shows
    // up only when a statement is sent, hence the probe.
    if (!m_db.isOpen()) return false;
    QSqlQuery probe(m_db);
    return probe.exec(QStringLiteral("SELECT 1"));
}

// `error` must not be null, and it is written only on failure. The cached queries were prepared on
// the old connection, so they are dropped before it closes.
bool AccountStore::Reconnect(QString* error) {
    m_prepared.clear();
    m_db.close();
    // The pause that Execute keeps between attempts counts from here, whether the attempt succeeds
    // or fails.
    m_lastReconnect.start();
    if (m_db.open()) return true;
    *error = m_db.lastError().text();
    return false;
}

bool AccountStore::CheckReachable() {
    // For SQLite there is no link to probe or restore, and no change is reported.
    if (!IsPostgres()) return m_db.isOpen();
    QString error;
    // Reconnects only if the link is closed or does not answer. Unlike Execute it does not wait
    // out the reconnect pause, so the timer's period sets the pace.
    const bool ok = (m_db.isOpen() && LinkAnswers()) || Reconnect(&error);
    SetReachable(ok, error);
    return ok;
}

void AccountStore::WatchReachability(int periodMs) {
    if (!IsPostgres()) return;
    // The unique connection lets this be called again with another period: the timer restarts, but
    // the check still runs once per tick.
    connect(&m_watch, &QTimer::timeout, this, &AccountStore::CheckReachable, Qt::UniqueConnection);
    m_watch.start(periodMs);
}

// Runs the callback at most twice, the second time only after a PostgreSQL link was lost. The
// callback may thus start over and must reset what it collects. It returns false on failure,
// leaving the error in `q` or in a query from Run; false without an error is passed on as a plain
// "no".
bool AccountStore::Execute(const std::function<bool(QSqlQuery&)>& statements, bool write) {
    constexpr qint64 kReconnectPauseMs = 1000;
    QString error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_db.isOpen()) {
            if (!IsPostgres()) {
                error = QStringLiteral("the database is not open");
                break;
            }
            // Keeps callers from each waiting for a connection attempt while the database is down.
            // After a failed attempt at 0 ms, a call at 400 ms fails at once and a call at 1200 ms
            // tries again.
            if (m_lastReconnect.isValid() && !m_lastReconnect.hasExpired(kReconnectPauseMs)) {
                error = QStringLiteral("the database cannot be reached");
                break;
            }
            if (!Reconnect(&error)) {
                SetReachable(false, error);
                break;
            }
        }
        QSqlQuery q(m_db);
        m_lastRun = nullptr;
        const bool ok = statements(q);
        QSqlError failure = q.lastError();
        // A callback that works through Run never uses `q`, so its error is in the cached query
        // that ran last. It must be read before the cache is cleared below, which destroys that
        // query.
        if (failure.type() == QSqlError::NoError && m_lastRun) failure = m_lastRun->lastError();
        m_lastRun = nullptr;
        // A false answer without an error is the answer (no such name), not a failure.
        if (ok || failure.type() == QSqlError::NoError) {
            SetReachable(true);
            // Only writes set or clear the last error, so a read in between does not wipe the
            // reason of a failed write. A write answered "no", such as a password for an unknown
            // name, leaves it empty.
            if (write) m_lastError.clear();
            return ok;
        }
        error = failure.text();
        // A statement that failed may be left unusable; it is prepared again when needed.
        m_prepared.clear();
        // If the link still answers, the statement itself was refused, for example for a duplicate
        // key, and repeating it would fail again.
        if (!IsPostgres() || LinkAnswers()) break;
        // The link is gone: the next round opens it again.
        m_db.close();
        // Without this, a reconnect less than a second ago would make the next round give up at
        // the pause test instead of reopening the link.
        m_lastReconnect.invalidate();
    }
    if (write) m_lastError = error;
    return false;
}

// Runs one statement from a cache keyed by its SQL text, so the text should hold placeholders and
// not values. The result is owned by the cache: it holds until the same SQL runs again or the
// cache is cleared. Null means failure, and Execute finds the reason through m_lastRun, so call
// this only inside an Execute callback.
QSqlQuery* AccountStore::Run(const QString& sql, const QVariantList& values) {
    std::unique_ptr<QSqlQuery>& q = m_prepared[sql];
    if (!q) {
        q = std::make_unique<QSqlQuery>(m_db);
        // Set before prepare as well, so that an error in preparing is also found by Execute.
        m_lastRun = q.get();
        if (!q->prepare(sql)) return nullptr;
    }
    m_lastRun = q.get();
    // Ends the previous result but keeps the statement prepared, so new values can be bound.
    q->finish();
    for (qsizetype i = 0; i < values.size(); ++i) q->bindValue(static_cast<int>(i), values[i]);
    return q->exec() ? q.get() : nullptr;
}

void AccountStore::RollBack() {
    // Uses a query of its own, so the caller's query keeps the error that Execute will read
    // afterwards.
    if (m_db.isOpen()) QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

// Tries a real write inside a transaction and always rolls it back, so the "write_check" row never
// stays. Merely opening the database would not show that writing is refused.
bool AccountStore::CheckWritable(QString* error) {
    QSqlQuery q(m_db);
    bool ok = q.exec(QString::fromLatin1(m_dialect->begin));
    if (ok) {
        q.prepare(QString::fromLatin1(m_dialect->upsertSetting));
        q.addBindValue(QStringLiteral("write_check"));
        q.addBindValue(QByteArray("1"));
        ok = q.exec();
    }
    // Read before the rollback, while the query still holds the error of the statement that
    // failed.
    if (!ok && error) *error = q.lastError().text();
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    return ok;
}

// Brings the tables up to kSchemaVersion in a single transaction, so the steps and the new version
// number take effect together or not at all. On failure the database is closed as well, and the
// store cannot be used with half a schema.
bool AccountStore::UpgradeSchema(QString* error) {
    QSqlQuery q(m_db);
    auto fail = [&] {
        if (error) *error = q.lastError().text();
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_db.close();
        return false;
    };
    if (!q.exec(QString::fromLatin1(m_dialect->begin))) return fail();
    // Must come before the version is read: a second server waits here until the first commits,
    // then reads the new version and finds no steps left to run.
    if (m_dialect->lockSchema && !q.exec(QString::fromLatin1(m_dialect->lockSchema))) return fail();
    if (!q.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) ||
        !q.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
        return fail();
    // MAX over an empty table still returns a row, holding NULL, which toInt turns into 0. A new
    // database therefore runs from step 1, and one at version 1 starts at step 2.
    const int current = q.next() ? q.value(0).toInt() : 0;
    // A database written by a newer server is refused, because this one cannot know what its later
    // steps changed.
    if (current > kSchemaVersion) {
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_db.close();
        if (error)
            *error =
                QStringLiteral("the database has schema version %1; this server knows up to %2")
                    .arg(current)
                    .arg(kSchemaVersion);
        return false;
    }
    for (int v = current + 1; v <= kSchemaVersion; ++v)
        for (const QString& sql : SchemaStep(v, *m_dialect))
            if (!q.exec(sql)) return fail();
    if (current < kSchemaVersion) {
        // Deleting first keeps the table at one row, whatever the version was before.
        if (!q.exec(QStringLiteral("DELETE FROM schema_version"))) return fail();
        q.prepare(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"));
        q.addBindValue(kSchemaVersion);
        if (!q.exec()) return fail();
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return fail();
    return true;
}

bool AccountStore::Open(const QString& path, QString* error, int busyMs) {
    // The name is set before opening, so the destructor removes the connection even when the open
    // fails.
    m_connection = QStringLiteral("vorel-accounts-%1").arg(++g_connectionCounter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    // The command-line tools may write while the server runs.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    if (!m_db.open()) {
        if (error) *error = m_db.lastError().text();
        return false;
    }
    // Must be set before UpgradeSchema, which takes its BEGIN statement and column types from it.
    m_dialect = &kSqlite;
    return UpgradeSchema(error);
}

bool AccountStore::OpenPostgres(const DatabaseAddress& database, QString* error) {
    m_connection = QStringLiteral("vorel-accounts-%1").arg(++g_connectionCounter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    // The handle is invalid when Qt could not load the driver. Testing it here gives a clearer
    // message than the failed open would.
    if (!m_db.isValid()) {
        if (error) *error = QStringLiteral("the PostgreSQL driver of Qt (QPSQL) is not installed");
        return false;
    }
    m_db.setHostName(database.host);
    m_db.setPort(database.port);
    m_db.setUserName(database.user);
    m_db.setDatabaseName(database.name);
    m_db.setPassword(database.password);
    // A server that cannot reach the database says so instead of hanging at start.
    // The notices of IF NOT EXISTS would fill the log at every start.
    m_db.setConnectOptions(
        QStringLiteral("connect_timeout=10;options=-cclient_min_messages=warning"));
    if (!m_db.open()) {
        if (error) *error = m_db.lastError().text();
        return false;
    }
    m_dialect = &kPostgres;
    return UpgradeSchema(error);
}

bool AccountStore::OpenFor(const QString& dataDir, const DatabaseAddress& database, QString* error,
                           int busyMs) {
    // `dataDir` and `busyMs` matter only for SQLite; with PostgreSQL both are ignored.
    if (database.IsPostgres()) return OpenPostgres(database, error);
    return Open(dataDir + QStringLiteral("/vorel.db"), error, busyMs);
}

// Empty both for an unknown name and for a failed read; the result alone does not tell them apart.
std::optional<Account> AccountStore::Find(const std::string& name) {
    std::optional<Account> out;
    Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("SELECT level, blocked FROM accounts WHERE name = ?"));
            q.addBindValue(Bytes(name));
            if (!q.exec()) return false;
            if (q.next()) out = Account{name, q.value(0).toInt(), q.value(1).toInt() != 0};
            return true;
        },
        false);
    return out;
}

std::vector<Account> AccountStore::List() {
    std::vector<Account> out;
    Execute(
        [&](QSqlQuery& q) {
            // Rows read before the link broke would otherwise appear twice when Execute runs this
            // again.
            out.clear();
            if (!q.exec(QStringLiteral("SELECT name, level, blocked FROM accounts ORDER BY name")))
                return false;
            while (q.next())
                out.push_back({Str(q.value(0)), q.value(1).toInt(), q.value(2).toInt() != 0});
            return true;
        },
        false);
    return out;
}

int AccountStore::Count() {
    int count = 0;
    Execute(
        [&](QSqlQuery& q) {
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM accounts"))) return false;
            count = q.next() ? q.value(0).toInt() : 0;
            return true;
        },
        false);
    return count;
}

bool AccountStore::Add(const std::string& name, int level, const std::string& password) {
    // Hashing is slow by design, so it is done outside the callback and not repeated on a retry.
    const QString hash =
        QString::fromStdString(EncodeHash(PasswordHash::Make(password, m_hashIterations)));
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(
                QStringLiteral("INSERT INTO accounts (name, level, password) VALUES (?, ?, ?)"));
            q.addBindValue(Bytes(name));
            q.addBindValue(level);
            q.addBindValue(hash);
            // A name already present breaks the primary key: the result is false, with the reason
            // in the last error. `blocked` is not given and starts as 0.
            return q.exec();
        },
        true);
}

bool AccountStore::SetPassword(const std::string& name, const std::string& password) {
    const QString hash =
        QString::fromStdString(EncodeHash(PasswordHash::Make(password, m_hashIterations)));
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("UPDATE accounts SET password = ? WHERE name = ?"));
            q.addBindValue(hash);
            q.addBindValue(Bytes(name));
            // An UPDATE that matches no row is not an SQL error, so the row count is what reveals
            // an unknown name.
            return q.exec() && q.numRowsAffected() == 1;
        },
        true);
}

bool AccountStore::SetBlocked(const std::string& name, bool blocked) {
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("UPDATE accounts SET blocked = ? WHERE name = ?"));
            q.addBindValue(blocked ? 1 : 0);
            q.addBindValue(Bytes(name));
            // Matched rows are counted even if the value stays the same, so blocking a blocked
            // account again returns true.
            return q.exec() && q.numRowsAffected() == 1;
        },
        true);
}

std::optional<PasswordHash> AccountStore::StoredHash(const std::string& name) {
    std::optional<PasswordHash> out;
    Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("SELECT password FROM accounts WHERE name = ?"));
            q.addBindValue(Bytes(name));
            if (!q.exec()) return false;
            if (q.next()) out = DecodeHash(q.value(0).toString().toStdString());
            return true;
        },
        false);
    return out;
}

bool AccountStore::CheckPassword(const std::string& name, const std::string& password) {
    const auto hash = StoredHash(name);
    // True says only that the password fits; the account's blocked flag is not looked at here. An
    // unknown name, a failed read and an undecodable hash all give false.
    return hash && hash->Matches(password);
}

std::optional<std::string> AccountStore::Setting(const char* key) {
    std::optional<std::string> out;
    Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("SELECT value FROM settings WHERE key = ?"));
            q.addBindValue(QString::fromLatin1(key));
            if (!q.exec()) return false;
            // A stored empty value gives an empty string, while a key without a row gives no
            // value, so callers can tell the two apart.
            if (q.next()) out = Str(q.value(0));
            return true;
        },
        false);
    return out;
}

bool AccountStore::SetSetting(const char* key, const std::string& value) {
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QString::fromLatin1(m_dialect->upsertSetting));
            q.addBindValue(QString::fromLatin1(key));
            q.addBindValue(Bytes(value));
            return q.exec();
        },
        true);
}

bool AccountStore::HasTeacherPassword() { return Setting("teacher_password").has_value(); }

bool AccountStore::SetTeacherPassword(const std::string& password) {
    // Kept in the same encoded form as account passwords, but as a setting; TeacherHash decodes it
    // again.
    return SetSetting("teacher_password",
                      EncodeHash(PasswordHash::Make(password, m_hashIterations)));
}

std::optional<PasswordHash> AccountStore::TeacherHash() {
    const auto stored = Setting("teacher_password");
    if (!stored) return std::nullopt;
    return DecodeHash(*stored);
}

bool AccountStore::CheckTeacherPassword(const std::string& password) {
    const auto hash = TeacherHash();
    return hash && hash->Matches(password);
}

std::string AccountStore::SystemMessage() { return Setting("system_message").value_or(""); }

bool AccountStore::SetSystemMessage(const std::string& text) {
    return SetSetting("system_message", text);
}

std::optional<int> AccountStore::OpenMask() {
    const auto v = Setting("open_mask");
    // No value means that no mask was ever stored, which is different from a stored mask of 0.
    if (!v) return std::nullopt;
    return std::atoi(v->c_str());
}

bool AccountStore::SetOpenMask(int mask) { return SetSetting("open_mask", std::to_string(mask)); }

std::optional<std::string> AccountStore::StoredBoard(int room) {
    // Room 3 is kept under the key "board_3". The temporary string lives until the whole call has
    // returned, so the pointer stays valid inside Setting. StoreBoard must build the same key.
    return Setting(("board_" + std::to_string(room)).c_str());
}

bool AccountStore::StoreBoard(int room, const std::string& bytes) {
    return SetSetting(("board_" + std::to_string(room)).c_str(), bytes);
}

bool AccountStore::BlockedPermanently(const std::string& address) {
    // The stored entries can be patterns, which an equality test in SQL would miss, so the whole
    // list is read and each entry is matched here.
    const auto blocks = PermanentBlocks();
    return std::any_of(blocks.begin(), blocks.end(),
                       [&](const std::string& p) { return AddressPattern::Matches(p, address); });
}

std::vector<std::string> AccountStore::PermanentBlocks() {
    std::vector<std::string> out;
    Execute(
        [&](QSqlQuery& q) {
            out.clear();
            if (!q.exec(QStringLiteral("SELECT address FROM blocks ORDER BY address")))
                return false;
            while (q.next()) out.push_back(Str(q.value(0)));
            return true;
        },
        false);
    return out;
}

bool AccountStore::AddPermanentBlock(const std::string& address) {
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QString::fromLatin1(m_dialect->insertBlockOnce));
            q.addBindValue(Bytes(address));
            // The statement skips an address already listed, so adding it twice succeeds and
            // leaves one row.
            return q.exec();
        },
        true);
}

bool AccountStore::RemovePermanentBlock(const std::string& address) {
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("DELETE FROM blocks WHERE address = ?"));
            q.addBindValue(Bytes(address));
            return q.exec() && q.numRowsAffected() > 0;
        },
        true);
}

bool AccountStore::AddRequest(const std::string& name, const std::string& password,
                              const std::string& address, qint64 created) {
    // The password is hashed when the request is made, so AcceptRequest can copy the hash and the
    // plain password is never stored.
    const QString hash =
        QString::fromStdString(EncodeHash(PasswordHash::Make(password, m_hashIterations)));
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral(
                "INSERT INTO requests (name, password, address, created) VALUES (?, ?, ?, ?)"));
            q.addBindValue(Bytes(name));
            q.addBindValue(hash);
            q.addBindValue(Bytes(address));
            q.addBindValue(created);
            // `name` is the primary key, so a second request under the same name fails and the
            // first one stays as it was.
            return q.exec();
        },
        true);
}

bool AccountStore::HasRequest(const std::string& name) {
    bool found = false;
    Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("SELECT 1 FROM requests WHERE name = ?"));
            q.addBindValue(Bytes(name));
            if (!q.exec()) return false;
            // Assigned in both cases, so a second run replaces the answer of the first.
            found = q.next();
            return true;
        },
        false);
    return found;
}

std::vector<AccountRequest> AccountStore::Requests() {
    std::vector<AccountRequest> out;
    Execute(
        [&](QSqlQuery& q) {
            out.clear();
            if (!q.exec(QStringLiteral(
                    "SELECT name, address, created FROM requests ORDER BY created, name")))
                return false;
            while (q.next())
                out.push_back({Str(q.value(0)), Str(q.value(1)), q.value(2).toLongLong()});
            return true;
        },
        false);
    return out;
}

// Turns a request into an account of level 1. Both statements share one transaction, so a name
// cannot end up in both tables or in neither.
bool AccountStore::AcceptRequest(const std::string& name) {
    return Execute(
        [&](QSqlQuery& q) {
            if (!q.exec(QString::fromLatin1(m_dialect->begin))) return false;
            q.prepare(QStringLiteral(
                "INSERT INTO accounts (name, level, password) SELECT name, 1, password FROM "
                "requests WHERE name = ?"));
            q.addBindValue(Bytes(name));
            // No such request inserts no row, which counts as "no" without an error. A name that
            // already has an account breaks the primary key; then the rollback keeps the request.
            bool ok = q.exec() && q.numRowsAffected() == 1;
            if (ok) {
                q.prepare(QStringLiteral("DELETE FROM requests WHERE name = ?"));
                q.addBindValue(Bytes(name));
                ok = q.exec();
            }
            if (ok) return q.exec(QStringLiteral("COMMIT"));
            // The transaction must end before returning: after an error PostgreSQL refuses further
            // statements until a rollback, so the probe in Execute would fail and a working link
            // would be taken for a lost one.
            RollBack();
            return false;
        },
        true);
}

bool AccountStore::RefuseRequest(const std::string& name) {
    return Execute(
        [&](QSqlQuery& q) {
            q.prepare(QStringLiteral("DELETE FROM requests WHERE name = ?"));
            q.addBindValue(Bytes(name));
            // False without an error means that no request had this name.
            return q.exec() && q.numRowsAffected() == 1;
        },
        true);
}
