/*
 * Gives database tests a throwaway PostgreSQL server. The first Shared() call builds the cluster
 * through Start(), which checks the programs, writes the password file, runs initdb, picks a port
 * and hands over to Launch(); later calls reuse the result, good or bad. FreshPostgres() then asks
 * that cluster for a new numbered database per call. Halt() and Resume() stop and relaunch the
 * server on the same folder and port, which m_dir and m_port keep between the two.
 */
#include "PostgresCluster.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <memory>

namespace {
constexpr char kBin[] = "/usr/lib/postgresql/15/bin";
std::unique_ptr<PostgresCluster> g_shared;
QString g_sharedError;
// Set on the first attempt and not cleared, so a failed start is not repeated for each test; they
// all get g_sharedError instead.
bool g_tried = false;

bool IsRoot() { return ::geteuid() == 0; }
}  // namespace

PostgresCluster* PostgresCluster::Shared(QString* error) {
    if (!g_tried) {
        g_tried = true;
        std::unique_ptr<PostgresCluster> c(new PostgresCluster);
        if (c->Start(&g_sharedError))
            g_shared = std::move(c);
        else
            c->Stop();
    }
    // A caller may pass a null `error` here, unlike in the private methods, which write through
    // the pointer unchecked.
    if (!g_shared && error) *error = g_sharedError;
    return g_shared.get();
}

// Stops the server before the object goes, because destroying m_dir deletes the folder the server
// works in. g_tried stays true, so a later Shared() returns nullptr and does not start a second
// cluster.
void PostgresCluster::StopShared() {
    if (g_shared) g_shared->Stop();
    g_shared.reset();
}

bool PostgresCluster::Run(const QString& program, const QStringList& args, QString* error) {
    QProcess p;
    // Merging stderr into stdout lets readAll() below put the program's own complaint into the
    // error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString path = m_bin + QLatin1Char('/') + program;
    // PostgreSQL refuses to run as root.
    if (IsRoot())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                            path} +
                    args);
    else
        p.start(path, args);
    // Also true when the program could not be started at all; there is no output then, and
    // errorString() gives the reason.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()) +
                 p.errorString();
        return false;
    }
    return true;
}

bool PostgresCluster::Start(QString* error) {
    m_bin = QString::fromLatin1(kBin);
    for (const char* program : {"initdb", "pg_ctl", "postgres"}) {
        if (!QFileInfo(m_bin + QLatin1Char('/') + QLatin1String(program)).isExecutable()) {
            *error = QStringLiteral(
                         "the PostgreSQL 15 server programs are missing (no %1/%2); "
                         "scripts/install-deps installs the postgresql package")
                         .arg(m_bin, QLatin1String(program));
            return false;
        }
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    const QString pwfile = m_dir.filePath(QStringLiteral("pwfile"));
    {
        // The inner block closes the file, and so flushes it, before initdb reads the password
        // from it.
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly) || f.write(kPassword) < 0) {
            *error = QStringLiteral("cannot write ") + pwfile;
            return false;
        }
    }
    // The temporary folder is open to its owner only, so the postgres user that Run() switches to
    // needs to own both the folder and the password file.
    if (IsRoot()) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg) {
            *error = QStringLiteral("running as root, but there is no postgres system user");
            return false;
        }
        for (const QString& path : {m_dir.path(), pwfile})
            if (::chown(QFile::encodeName(path).constData(), pg->pw_uid, pg->pw_gid) != 0) {
                *error = QStringLiteral("cannot give %1 to the postgres user").arg(path);
                return false;
            }
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QLatin1String(kUser),
              QStringLiteral("--pwfile=") + pwfile, QStringLiteral("-A"),
              QStringLiteral("scram-sha-256"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-instructions")},
             error))
        return false;
    {
        // Port 0 lets the system choose a free one. The probe lives in its own block so that its
        // socket is closed before the server binds the same port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            *error = QStringLiteral("no free port: ") + probe.errorString();
            return false;
        }
        m_port = probe.serverPort();
    }
    return Launch(error);
}

// Depends only on what Start() left in m_dir, m_port and m_bin, which is why Resume() can call it
// again. The Unix socket goes into the temporary folder too, and fsync is off because the data
// need not outlive the machine's next crash.
bool PostgresCluster::Launch(QString* error) {
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // -w waits until the server accepts connections.
    if (!Run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"),
              m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-o"),
              QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -k %2 -c fsync=off")
                  .arg(m_port)
                  .arg(m_dir.path()),
              QStringLiteral("start")},
             error))
        return false;
    m_running = true;
    return true;
}

void PostgresCluster::Stop() {
    if (!m_running) return;
    QString ignored;
    Halt(&ignored);
}

bool PostgresCluster::Halt(QString* error) {
    // Cleared before the outcome is known, so a Stop() after Halt() does not run pg_ctl a second
    // time. Immediate mode skips the shutdown checkpoint, and the next start recovers from the
    // write-ahead log.
    m_running = false;
    return Run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
               error);
}

bool PostgresCluster::Resume(QString* error) { return Launch(error); }

DatabaseAddress FreshPostgres() {
    QString error;
    PostgresCluster* cluster = PostgresCluster::Shared(&error);
    if (!cluster) {
        // ADD_FAILURE marks the test as failed without leaving the function, so the caller goes on
        // with a default address.
        ADD_FAILURE() << "PostgreSQL cannot be started: " << error.toStdString();
        return {};
    }
    auto address = cluster->NewDatabase(&error);
    if (!address) ADD_FAILURE() << "no database: " << error.toStdString();
    return address.value_or(DatabaseAddress{});
}

std::optional<DatabaseAddress> PostgresCluster::NewDatabase(QString* error) {
    DatabaseAddress a;
    a.user = QLatin1String(kUser);
    a.host = QStringLiteral("127.0.0.1");
    a.port = m_port;
    a.password = QLatin1String(kPassword);
    // The counter rises even when the creation fails, so no name is tried twice: the first call
    // takes vorel_1, the second vorel_2.
    a.name = QStringLiteral("vorel_%1").arg(++m_databases);
    const QString connection = QStringLiteral("cluster-admin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setUserName(a.user);
        db.setPassword(a.password);
        // CREATE DATABASE needs an open connection to some existing database; initdb makes this
        // one.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE DATABASE ") + a.name);
            if (!ok) *error = q.lastError().text();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    // Qt wants no handle left on a connection when it is removed, hence the block above that ends
    // the lives of `db` and `q`.
    QSqlDatabase::removeDatabase(connection);
    if (!ok) return std::nullopt;
    return a;
}
