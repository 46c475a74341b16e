// Everything the server is started with; the timings are fields so that tests can shorten them.
#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QString>
#include <chrono>
#include <functional>
#include <string>

#include "server/DatabaseAddress.h"
#include "server/PasswordHash.h"

struct ServerOptions {
    QHostAddress address = QHostAddress(QStringLiteral("127.0.0.1"));
    quint16 port = 6666;
    QString dataDir = QStringLiteral("data");
    // Accounts, settings, blocks and requests, and with PostgreSQL the course records too;
    // without it the records are files in dataDir.
    DatabaseAddress database;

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

    // Request budgets per connection, as token buckets: so many per minute on average, so many
    // at once. Chat is [100] and [101]; board requests are [200] to [212]. 0 means no limit.
    int chatPerMinute = 60;
    int chatBurst = 10;
    int guestChatPerMinute = 12;
    int guestChatBurst = 5;
    int boardPerMinute = 600;
    int boardBurst = 60;
    int guestBoardPerMinute = 120;
    int guestBoardBurst = 20;
    // A client over budget is told once; this many requests dropped before it calms down
    // disconnect it.
    int floodDisconnectAfter = 50;

    // Failed logins per account and per address: the next try waits loginDelayMs, doubled for
    // each further failure up to loginDelayCapMs; failures are forgotten after loginForgetMs
    // without one.
    int loginDelayMs = 1000;
    int loginDelayCapMs = 30000;
    int loginForgetMs = 15 * 60 * 1000;

    // How costly the password hashes the server makes are (the teacher password, account
    // requests); tests lower it. A hash keeps its count, so a check always uses the right one.
    int hashIterations = PasswordHash::kIterations;

    // How long a change waits for a database locked by another process before it fails.
    int storeBusyMs = 3000;
    // How often a shared database is asked whether it can be reached.
    int databaseCheckMs = 2000;
    // A cluster node hands the log the rooms' state after this many entries, so that a new
    // node starts from it instead of the whole log.
    int snapshotEvery = 5000;

    // A server of its own stores a changed board this long after the change (and when it shuts
    // down), so a restart returns the boards; a burst of moves is one write.
    int boardSaveMs = 5000;

    // A day's course record stops growing at this size, in KiB; 0 is no cap.
    int recordCapKb = 16 * 1024;

    // Local wall-clock time for record stamps and file names.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Monotonic milliseconds for budgets and waits.
    std::function<qint64()> clockMs = [] {
        return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    };
};
