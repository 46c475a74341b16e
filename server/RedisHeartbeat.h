// A cluster node's heartbeat in Redis, kept from a thread of its own: a long turn of the
// server's event loop (the departure of thousands of users applied at once) must not let the
// others count a working node lost, which would drop its users too. A node whose event loop has
// not turned for `stuckMs` lets its heartbeat run out.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>

#include "server/RedisAddress.h"

class RedisLink;

class RedisHeartbeat : public QObject {
    Q_OBJECT
public:
    struct Settings {
        RedisAddress address;
        std::string key;       // this node's heartbeat key
        std::string token;     // the key's value: this instance
        std::string nodesKey;  // the set of nodes, which lists this one once its key is set
        int node = 0;
        int periodMs = 1000;
        int ttlMs = 3000;
        int stuckMs = 30000;
        int retryFirstMs = 100;
        int retryLastMs = 2000;
        int stallMs = 3000;
    };

    // `turned` is the monotonic time in ms at which the node's event loop last turned.
    RedisHeartbeat(Settings settings, const std::atomic<qint64>* turned);
    ~RedisHeartbeat() override;

    // In the heartbeat's thread: connects and beats every period from now on.
    void Start();

    static qint64 NowMs();

signals:
    // The heartbeat had run out when it was set again after a silence of about its lifetime:
    // the others may have counted this node lost.
    void Expired();

private:
    void Connect();
    void Beat();

    Settings m_settings;
    const std::atomic<qint64>* m_turned;
    std::unique_ptr<RedisLink> m_link;
    QTimer m_timer{this};  // children, so they move with it to its thread
    QTimer m_retry{this};
    int m_retryMs = 0;
    bool m_beaten = false;
    QElapsedTimer m_sinceBeat;  // since the last beat Redis confirmed
};
