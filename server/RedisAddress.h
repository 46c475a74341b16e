// Where the cluster's shared Redis is: given by the operator with --redis, never guessed.
#pragma once

#include <QString>
#include <optional>

struct RedisAddress {
    QString host;  // empty: no cluster
    int port = 6379;
    int db = 0;

    bool IsSet() const { return !host.isEmpty(); }
    // redis://host:port/db, for the log.
    QString Shown() const;
};

// "redis://HOST:PORT[/DB]"; nullopt with a one-line `error` when it is not one.
std::optional<RedisAddress> ParseRedisUrl(const QString& url, QString* error);
