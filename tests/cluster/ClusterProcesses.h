// A cluster as an operator starts it: a fresh database in the program's shared PostgreSQL
// cluster, a redis-server of its own, and vorel-server processes with --database and --redis on
// free loopback ports.
#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../redis/RedisServer.h"
#include "server/DatabaseAddress.h"

class ClusterProcesses {
public:
    ~ClusterProcesses();

    // The database with these accounts (name, level, password) and Redis; false with `error`.
    bool Prepare(const std::vector<std::tuple<std::string, int, std::string>>& accounts,
                 QString* error);
    // One more node, waited for until it listens; its port, or 0 with `error` set.
    quint16 StartNode(QString* error);
    // As a crash would: at once, without a word to anyone.
    void Kill(int node) { m_nodes[static_cast<size_t>(node)]->kill(); }
    quint16 Port(int node) const { return m_ports[static_cast<size_t>(node)]; }

    // Stops the shared PostgreSQL cluster; at the end of the program.
    static void StopShared();

private:
    QTemporaryDir m_dir;
    DatabaseAddress m_database;
    RedisServer m_redis;
    std::vector<std::unique_ptr<QProcess>> m_nodes;
    std::vector<quint16> m_ports;
};
