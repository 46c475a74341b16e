// A shared event log in memory for cluster tests: one hub holds the entries in one order and
// hands them to every attached node's log on a later turn of the event loop, as a real log
// would from its server. A node's log can be cut off and brought back, and nodes declared lost.
#pragma once

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/EventLog.h"

class MemoryEventLog;

class MemoryEventLogHub {
public:
    ~MemoryEventLogHub();
    // A new node's log; it becomes Ready on a later turn, after the entries already held, or
    // after the latest state and the entries it does not cover when `fromState`.
    std::unique_ptr<MemoryEventLog> Attach(bool fromState = true);
    // Every attached log reports `node` lost.
    void DeclareLost(int node);
    const std::vector<EventLog::Entry>& Entries() const { return m_entries; }
    // The latest state handed by a node, and how many entries it covers; a node attached from
    // now on starts from it.
    const std::string& State() const { return m_state; }
    size_t StateCovers() const { return m_stateCovers; }

private:
    friend class MemoryEventLog;
    void Add(int node, std::string body);

    std::vector<EventLog::Entry> m_entries;
    std::vector<MemoryEventLog*> m_logs;
    std::string m_state;
    size_t m_stateCovers = 0;
    int m_lastNode = 0;
};

class MemoryEventLog : public EventLog {
    Q_OBJECT
public:
    MemoryEventLog(MemoryEventLogHub& hub, int node) : m_hub(&hub), m_node(node) {}
    ~MemoryEventLog() override;

    int Node() const override { return m_ready ? m_node : 0; }
    void Append(std::string body) override;
    bool Reachable() const override { return m_reachable; }
    void Snapshot(qint64 major, qint64 minor, std::string state) override;

    // Cut off, the log keeps this node's appends and hands nothing; back, it catches up.
    void SetReachable(bool reachable);

private:
    friend class MemoryEventLogHub;
    void Post();
    void Deliver();

    MemoryEventLogHub* m_hub;
    int m_node;
    size_t m_next = 0;  // the first entry not yet handed
    bool m_ready = false;
    std::optional<std::string> m_restore;  // handed before the first entry
    bool m_posted = false;
    bool m_reachable = true;
    std::vector<std::string> m_kept;
};
