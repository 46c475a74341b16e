// Everything the server is started with; the timings are fields so that tests can shorten them.
#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <functional>
#include <string>

struct ServerOptions {
    QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 port = 6666;
    QString dataDir = QStringLiteral("data");

    // Clients below this version (times ten, as they send it) are told where to update.
    int minVersion = 0;
    std::string updaterText;  // GBK; the brace value of [405]

    int maxPerAddress = 20;
    int maxClients = 5000;
    qint64 maxUnsentBytes = 256 * 1024;

    int sweepMs = 5000;          // how often silence is checked
    int probeAfterMs = 150000;   // a silent client is probed with [003]
    int dropAfterMs = 300000;    // and dropped after five minutes of silence
    int loginTimeoutMs = 60000;  // a connection must log in within this time
    int refusedGraceMs = 10000;  // a refused client gets this long to hang up itself
    int rollCallMs = 20000;      // answers are taken this long
    int absenceMs = 300000;      // absent students lose the credit after this long
    int shutdownGraceMs = 3000;  // connections still open after this are cut

    // Local wall-clock time for record stamps and file names.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};
