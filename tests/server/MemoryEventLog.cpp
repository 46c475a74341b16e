// The in-memory shared event log of the cluster tests.
#include "MemoryEventLog.h"

#include <algorithm>

// Keeps one ordered list of entries in the hub, which each node's log walks with its own index,
// m_next. Append passes a body to Add, which numbers it and posts every attached log; Deliver then
// runs on a later turn and emits Restore, Arrived and, once, Ready. Hub and logs hold plain
// pointers to each other, so whichever goes first takes itself out of the other.
MemoryEventLogHub::~MemoryEventLogHub() {
    for (MemoryEventLog* log : m_logs) log->m_hub = nullptr;
}

std::unique_ptr<MemoryEventLog> MemoryEventLogHub::Attach(bool fromState) {
    auto log = std::make_unique<MemoryEventLog>(*this, ++m_lastNode);
    m_logs.push_back(log.get());
    if (fromState && m_stateCovers > 0) {
        // Entry n sits at index n - 1, so a state that covers 3 entries makes index 3, the entry
        // with major 4, the next to hand over.
        log->m_next = m_stateCovers;
        log->m_restore = m_state;
    }
    log->Post();
    return log;
}

void MemoryEventLogHub::DeclareLost(int node) {
    // Walks a copy, since a slot that attaches a node would change m_logs under the loop.
    for (MemoryEventLog* log : std::vector<MemoryEventLog*>(m_logs)) emit log->NodeLost(node);
}

void MemoryEventLogHub::Add(int node, std::string body) {
    EventLog::Entry e;
    e.major = static_cast<qint64>(m_entries.size()) + 1;
    e.node = node;
    e.body = std::move(body);
    m_entries.push_back(std::move(e));
    for (MemoryEventLog* log : m_logs) log->Post();
}

MemoryEventLog::~MemoryEventLog() {
    if (m_hub) std::erase(m_hub->m_logs, this);
}

void MemoryEventLog::Append(std::string body) {
    if (!m_reachable || !m_hub) {
        m_kept.push_back(std::move(body));
        return;
    }
    m_hub->Add(m_node, std::move(body));
}

void MemoryEventLog::Snapshot(qint64 major, qint64 minor, std::string state) {
    Q_UNUSED(minor);
    // Entry n has major n; every node hands the same state for it, the first is kept.
    if (!m_hub || static_cast<size_t>(major) <= m_hub->m_stateCovers) return;
    m_hub->m_state = std::move(state);
    m_hub->m_stateCovers = static_cast<size_t>(major);
}

void MemoryEventLog::SetReachable(bool reachable) {
    if (reachable == m_reachable) return;
    m_reachable = reachable;
    if (reachable && m_hub) {
        for (std::string& body : m_kept) m_hub->Add(m_node, std::move(body));
        m_kept.clear();
        Post();
    }
    emit ReachableChanged(reachable);
}

void MemoryEventLog::Post() {
    // One queued call serves several appends, as Deliver runs to the end of the list.
    if (m_posted) return;
    m_posted = true;
    QMetaObject::invokeMethod(this, &MemoryEventLog::Deliver, Qt::QueuedConnection);
}

void MemoryEventLog::Deliver() {
    m_posted = false;
    if (!m_hub || !m_reachable) return;
    if (m_restore) {
        const std::string state = std::move(*m_restore);
        m_restore.reset();
        emit Restore(state);
    }
    // Applying an entry may append more; they are handed in this same pass, in order.
    while (m_hub && m_next < m_hub->m_entries.size()) {
        // Copied, with m_next already moved on, because a slot may append and make m_entries
        // reallocate.
        const EventLog::Entry e = m_hub->m_entries[m_next++];
        emit Arrived(e);
    }
    if (!m_ready) {
        m_ready = true;
        emit Ready();
    }
}
