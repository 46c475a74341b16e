/*
 * Reads a Redis URL into a RedisAddress, refusing one with parts the address cannot hold, such as
 * a query or user info, and writes an address back as text.
 */
#include "server/RedisAddress.h"

#include <QUrl>
#include <algorithm>

QString RedisAddress::Shown() const {
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("redis://%1:%2/%3").arg(shownHost).arg(port).arg(db);
}

std::optional<RedisAddress> ParseRedisUrl(const QString& url, QString* error) {
    const QUrl u(url, QUrl::StrictMode);
    const QString path = u.path();
    const QString dbText = path.mid(1);
    bool dbOk = true;
    const int db = dbText.isEmpty() ? 0 : dbText.toInt(&dbOk);
    // toInt alone would accept a sign, so /+3 would pass as 3.
    const bool digits =
        std::all_of(dbText.begin(), dbText.end(), [](QChar c) { return c.isDigit(); });
    if (!u.isValid() || u.scheme() != QLatin1String("redis") || u.host().isEmpty() ||
        (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))) || !digits || !dbOk || db > 65535 ||
        u.hasQuery() || u.hasFragment() || !u.userInfo().isEmpty() ||
        url.endsWith(QLatin1Char(':'))) {
        *error = QStringLiteral("--redis needs redis://HOST:PORT or redis://HOST:PORT/DB");
        return std::nullopt;
    }
    RedisAddress a;
    a.host = u.host();
    a.port = u.port(6379);
    a.db = db;
    if (a.port < 1) {
        *error = QStringLiteral("--redis needs a port from 1 to 65535");
        return std::nullopt;
    }
    return a;
}
