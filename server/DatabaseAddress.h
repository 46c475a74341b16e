// Where the shared storage lives: the SQLite file in the data folder unless a PostgreSQL
// database is named. The password never comes from the command line.
#pragma once

#include <QString>
#include <optional>

struct DatabaseAddress {
    QString user;
    QString host;  // empty: the SQLite file
    int port = 5432;
    QString name;
    QString password;

    bool IsPostgres() const { return !host.isEmpty(); }
    // user@host:port/name, for the log; never the password.
    QString Shown() const;
};

// "postgresql://USER@HOST:PORT/DBNAME"; nullopt with `error` set when it is not one, or when it
// carries a password.
std::optional<DatabaseAddress> ParseDatabaseUrl(const QString& url, QString* error);
