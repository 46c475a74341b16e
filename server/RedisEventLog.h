// The cluster's event log in one Redis stream. Appends go out on one connection, pipelined, so
// they keep this node's order; a second connection reads the stream from its start with
// blocking reads and hands every entry over once, in the stream's order. Each entry carries the
// appending instance and its running number, so an append sent again after a broken link (its
// reply lost) is recognised by every reader and handed over once.
//
// Liveness: each node refreshes a heartbeat key with a lifetime (from a thread of its own, see
// RedisHeartbeat) and is listed in a set of nodes;
// a listed node whose heartbeat has expired is reported lost once (and again if it comes back
// and is lost again). A node that was away itself for longer than the lifetime reports its own
// number: the others will have counted it lost.
//
// Snapshots: every node tells at each snapshot how far it has applied; the lowest-numbered live
// node also stores the state with the id of the last entry it covers, and trims the stream to
// the older of the previous state's id and what every node whose heartbeat lasts has reported
// applied. A new node starts from the stored state and reads the stream after its id.
#pragma once

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "server/EventLog.h"
#include "server/RedisAddress.h"
#include "server/RedisHeartbeat.h"
#include "server/RedisLink.h"

struct RedisLogOptions {
    RedisAddress address;
    std::string prefix = "vorel:";  // of every key the log uses
    int heartbeatMs = 1000;
    int heartbeatTtlMs = 3000;
    // Pauses before trying again after a broken link, doubling from the first to the last.
    int retryFirstMs = 100;
    int retryLastMs = 2000;
    int readBatch = 1000;  // entries per read
    int blockMs = 1000;    // a read waits this long for new entries
    int stallMs = 3000;    // a connection silent this long while it owes a reply is broken
    // A node whose event loop has not turned for this long lets its heartbeat run out.
    int stuckMs = 30000;
};

class RedisEventLog : public EventLog {
    Q_OBJECT
public:
    explicit RedisEventLog(RedisLogOptions options, QObject* parent = nullptr);
    ~RedisEventLog() override;

    // Connects; Ready follows once the node has its number and everything already in the
    // stream has been handed over.
    void Start();

    int Node() const override { return m_ready ? m_node : 0; }
    void Append(std::string body) override;
    bool Reachable() const override { return m_reachable; }
    void Snapshot(qint64 major, qint64 minor, std::string state) override;

    const RedisLogOptions& Options() const { return m_options; }
    // The keys, for tests and tools.
    std::string StreamKey() const { return m_options.prefix + "log"; }
    std::string CounterKey() const { return m_options.prefix + "node-counter"; }
    std::string NodesKey() const { return m_options.prefix + "nodes"; }
    // A hash: "id" the last entry the state covers, "b" the state.
    std::string StateKey() const { return m_options.prefix + "state"; }
    // A hash: node -> the id of the last entry it had applied at its last snapshot.
    std::string AppliedKey() const { return m_options.prefix + "applied"; }
    std::string HeartbeatPrefix() const { return m_options.prefix + "alive:"; }
    std::string HeartbeatKey(int node) const { return HeartbeatPrefix() + std::to_string(node); }

private:
    void Connect();
    void LinkClosed(const QString& why);
    void LinkOpened();
    void ControlReady();
    void SendAppends();
    void StartHeartbeat();
    void Tick();
    void Watch();
    void Read();
    // The stored state, once, before the first read of the stream.
    void LoadState();
    void FindTarget();
    void ReportStart();
    void ReadArrived(const RedisReply& reply);
    void CheckReady();
    void SetReachable(bool reachable);

    RedisLogOptions m_options;
    RedisLink m_control;  // appends, node number, heartbeat
    RedisLink m_reader;   // blocking reads of the stream
    QTimer m_retry;
    int m_retryMs = 0;
    QTimer m_heartbeat;
    bool m_started = false;
    bool m_reachable = false;
    bool m_ready = false;
    bool m_warned = false;  // the current outage is in the log

    int m_node = 0;
    std::string m_source;  // this instance, among all that ever appended
    qint64 m_seq = 0;      // the last running number given to an append
    struct Pending {
        qint64 seq;
        std::string body;
    };
    std::deque<Pending> m_unconfirmed;  // appends without a reply yet, in order
    size_t m_sent = 0;                  // how many of them are on the current connection

    // Reading.
    std::string m_lastId = "0-0";
    bool m_stateLoaded = false;
    bool m_targetKnown = false;
    bool m_caughtUp = false;
    qint64 m_targetMajor = -1, m_targetMinor = -1;  // the last entry at start, if any
    std::map<std::string, qint64> m_seen;           // source -> last running number handed over

    // Liveness.
    std::atomic<qint64> m_turned{0};  // when this thread's event loop last turned
    QThread m_beatThread;
    RedisHeartbeat* m_beat = nullptr;  // lives in m_beatThread
    QElapsedTimer m_sinceConnect;
    std::set<int> m_peers;     // nodes seen alive
    std::set<int> m_reported;  // nodes reported lost and not seen again since
};
