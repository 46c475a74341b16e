/*
 * Turns a PostgreSQL URL into user, host, port and database name, and formats these for display.
 * The URL's shape is checked first, then the password, then the port, and the first rule broken
 * sets the error text.
 */
#include "server/DatabaseAddress.h"

#include <QUrl>

QString DatabaseAddress::Shown() const {
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(name);
}

std::optional<DatabaseAddress> ParseDatabaseUrl(const QString& url, QString* error) {
    const QUrl u(url, QUrl::StrictMode);
    const QString path = u.path();
    // The path keeps its leading slash, so "/" alone has no name and "/a/b" is refused for its
    // second slash.
    if (!u.isValid() ||
        (u.scheme() != QLatin1String("postgresql") && u.scheme() != QLatin1String("postgres")) ||
        u.userName().isEmpty() || u.host().isEmpty() || path.size() < 2 ||
        path.indexOf(QLatin1Char('/'), 1) >= 0 || u.hasQuery() || u.hasFragment()) {
        *error = QStringLiteral("--database needs postgresql://USER@HOST:PORT/DBNAME");
        return std::nullopt;
    }
    // A password in the address would show in the process list and the shell's history.
    if (!u.password().isEmpty()) {
        *error = QStringLiteral(
            "--database takes no password; set PGPASSWORD or use --database-password-file");
        return std::nullopt;
    }
    DatabaseAddress a;
    a.user = u.userName();
    a.host = u.host();
    a.port = u.port(5432);
    a.name = path.mid(1);
    // Catches an explicit port 0; a missing port has already become 5432.
    if (a.port < 1) {
        *error = QStringLiteral("--database needs a port from 1 to 65535");
        return std::nullopt;
    }
    return a;
}
