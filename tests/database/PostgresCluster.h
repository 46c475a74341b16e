// A real PostgreSQL cluster in a temporary folder, listening on 127.0.0.1 on a free port with a
// password login; started once per test program, each test taking a fresh database in it.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "server/DatabaseAddress.h"

class PostgresCluster {
public:
    // The cluster of this program run, started on first use; nullptr with `error` set when it
    // cannot be started.
    static PostgresCluster* Shared(QString* error);
    // Stops the shared cluster, if one was started.
    static void StopShared();

    // A new empty database in the cluster, with the address and password to reach it.
    std::optional<DatabaseAddress> NewDatabase(QString* error);

    // Stops the server at once, as a crash or a restart would, and starts it again on the same
    // port with the same data.
    bool Halt(QString* error);
    bool Resume(QString* error);

    static constexpr const char* kUser = "vorel";
    static constexpr const char* kPassword = "cluster secret";

private:
    PostgresCluster() = default;
    bool Start(QString* error);
    bool Launch(QString* error);
    void Stop();
    // Runs a server program, as the postgres system user when this process is root.
    bool Run(const QString& program, const QStringList& args, QString* error);

    QTemporaryDir m_dir;
    QString m_bin;
    quint16 m_port = 0;
    bool m_running = false;
    int m_databases = 0;
};

// A fresh database in the shared cluster; fails the test when PostgreSQL cannot run here.
DatabaseAddress FreshPostgres();
