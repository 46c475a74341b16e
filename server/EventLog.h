// The order of the server's state changes when several nodes serve one classroom. Every node
// appends what its clients ask for to one shared log and applies every entry, its own included,
// in the log's order; so all nodes hold the same rooms, and each sends what an entry produces to
// the clients connected to it. A single process has no log and applies at once.
#pragma once

#include <QObject>
#include <QString>
#include <string>

class EventLog : public QObject {
    Q_OBJECT
public:
    struct Entry {
        // Orders the entries: two numbers, compared as a pair, increasing along the log.
        qint64 major = 0;
        qint64 minor = 0;
        int node = 0;      // the node that appended it
        std::string body;  // opaque, binary-safe
    };

    using QObject::QObject;
    ~EventLog() override = default;

    // This node's number, unique in the log's life; 0 until Ready.
    virtual int Node() const = 0;
    // Queued entries go out in the order they were appended by this node.
    virtual void Append(std::string body) = 0;
    // Whether the log can be reached now; appends made while it cannot are kept and sent on return.
    virtual bool Reachable() const = 0;
    // The state every node holds once the entry (major, minor) is applied: a new node may start
    // from it instead of the entries up to it, which the log may then drop. A log that keeps no
    // state ignores it.
    virtual void Snapshot(qint64 major, qint64 minor, std::string state) {
        Q_UNUSED(major);
        Q_UNUSED(minor);
        Q_UNUSED(state);
    }

signals:
    // This node has its number and has been handed every entry already in the log.
    void Ready();
    // Before any entry, on a new node only: the state to start from; the entries handed after
    // it are those after the last it covers.
    void Restore(const std::string& state);
    // Each entry once, in the log's order, this node's own included.
    void Arrived(const EventLog::Entry& entry);
    void ReachableChanged(bool reachable);
    // A node that stopped answering; its clients are to be taken out of the rooms.
    void NodeLost(int node);
};
