// A shared event log in memory for cluster tests: one hub holds the entries in one order and
// hands them to every attached node's log on a later turn of the event loop, as a real log
// would from its server. A node's log can be cut off and brought back, and nodes declared lost.
#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "server/EventLog.h"

class MemoryEventLog;

class MemoryEventLogHub {
public:
    ~MemoryEventLogHub();
    // A new node's log; it becomes Ready on a later turn, after the entries already held.
    std::unique_ptr<MemoryEventLog> Attach();
    // Every attached log reports `node` lost.
    void DeclareLost(int node);
    const std::vector<EventLog::Entry>& Entries() const { return m_entries; }

private:
    friend class MemoryEventLog;
    void Add(int node, std::string body);

    std::vector<EventLog::Entry> m_entries;
    std::vector<MemoryEventLog*> m_logs;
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
    bool m_posted = false;
    bool m_reachable = true;
    std::vector<std::string> m_kept;
};
