/*
 * Prepares the database and Redis, then runs server processes against them and learns the port
 * each one took. Prepare must succeed before StartNode, because it fills m_database and starts
 * m_redis, and both go onto every node's command line. StartNode adds to m_nodes and m_ports,
 * which the header's Kill and Port index by node number. The destructor ends the nodes still
 * running.
 */
#include "ClusterProcesses.h"

#include <QTest>

#include "../database/PostgresCluster.h"
#include "server/AccountStore.h"

namespace {
const QString kServer = QStringLiteral(VOREL_BINARY_DIR "/server/vorel-server");
}

ClusterProcesses::~ClusterProcesses() {
    for (auto& p : m_nodes) {
        // A node already killed by a test is skipped. This body runs before the members are
        // destroyed, so the nodes stop while m_redis and m_dir still exist.
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(10000)) p->kill();
    }
}

void ClusterProcesses::StopShared() { PostgresCluster::StopShared(); }

bool ClusterProcesses::Prepare(
    const std::vector<std::tuple<std::string, int, std::string>>& accounts, QString* error) {
    if (!QFile::exists(kServer)) {
        *error = QStringLiteral("vorel-server is not built");
        return false;
    }
    PostgresCluster* postgres = PostgresCluster::Shared(error);
    if (!postgres) return false;
    const auto database = postgres->NewDatabase(error);
    if (!database || !m_redis.Start(error)) return false;
    m_database = *database;
    AccountStore store;
    if (!store.OpenPostgres(m_database, error)) return false;
    for (const auto& [name, level, password] : accounts)
        if (!store.Add(name, level, password)) {
            *error = store.LastError();
            return false;
        }
    return true;
}

quint16 ClusterProcesses::StartNode(QString* error) {
    const int i = static_cast<int>(m_nodes.size());
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The connection URI below carries only user, port and database name, so the password travels
    // in the environment.
    env.insert(QStringLiteral("PGPASSWORD"), m_database.password);
    p->setProcessEnvironment(env);
    p->start(kServer,
             {"--listen", "127.0.0.1:0", "--data", m_dir.filePath(QString::number(i)), "--database",
              QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
                  .arg(m_database.user)
                  .arg(m_database.port)
                  .arg(m_database.name),
              "--redis", m_redis.Address().Shown(), "--login-delay", "0"});
    QByteArray err;
    // A node that does not come up is told by its output below.
    [[maybe_unused]] const bool up = QTest::qWaitFor(
        [&] {
            // Each read drains the pipe, so the pieces are gathered until the whole phrase is
            // there.
            err += p->readAllStandardError();
            return err.contains("listening on") || p->state() == QProcess::NotRunning;
        },
        20000);
    // Kept even when the start failed, so that the destructor still ends the process.
    m_nodes.push_back(std::move(p));
    const int at = static_cast<int>(err.indexOf("listening on 127.0.0.1:"));
    if (at < 0) {
        *error =
            QStringLiteral("node %1 did not start: %2").arg(i).arg(QString::fromLocal8Bit(err));
        return 0;
    }
    // 23 is the length of the phrase searched for; the port's digits run from there to the next
    // comma.
    const int from = at + 23;
    const quint16 port = static_cast<quint16>(err.mid(from, err.indexOf(',', from) - from).toInt());
    m_ports.push_back(port);
    return port;
}
