// One node of a cluster: what its clients ask for goes into the shared log (Submit), and every
// entry of the log, this node's own included, is applied here in the log's order by the same
// classroom rules a single server applies at once.
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

// The unique_ptr owns the log, so its Qt parent, which would delete it too, is taken away. Null is
// accepted.
void ClassroomServer::SetEventLog(std::unique_ptr<EventLog> log) {
    m_log = std::move(log);
    if (m_log) m_log->setParent(nullptr);
}

// While an entry is applied, this is the time stamped by the node that appended it, so nodes that
// apply it at different moments still agree.
QDateTime ClassroomServer::RecordTime() const {
    return m_applyingEntry ? QDateTime::fromMSecsSinceEpoch(m_applyingEntry->wallMs)
                           : m_options.now();
}

// Stamps the time and hands the entry to the log, overwriting any wallMs the caller set. The entry
// takes effect only when the log delivers it and Apply runs.
void ClassroomServer::Append(ClusterEntry e) {
    e.wallMs = m_options.now().toMSecsSinceEpoch();
    m_log->Append(e.Encode());
}

void ClassroomServer::ApplyEntry(const EventLog::Entry& entry) {
    const auto e = ClusterEntry::Decode(entry.body);
    if (!e) {
        qWarning("an entry of the shared event log from node %d is not understood; skipped",
                 entry.node);
        return;
    }
    m_applying = &entry;
    m_applyingEntry = &*e;
    ApplyChange(*e, entry.node);
    m_applying = nullptr;
    m_applyingEntry = nullptr;
    if (++m_sinceSnapshot >= m_options.snapshotEvery) {
        m_sinceSnapshot = 0;
        m_log->Snapshot(entry.major, entry.minor, ReplicatedState());
    }
}

bool ClassroomServer::RestoreState(const std::string& state) {
    m_classroom.SetOwnNode(m_log->Node());
    if (!m_classroom.Restore(state)) return false;
    qInfo("started from the rooms' state of the shared event log: %zu members",
          m_classroom.State().members.size());
    return true;
}

// Acts only when reachability and the listening port disagree, so repeated calls do no harm.
// Before the start and during shutdown the port is left alone.
void ClassroomServer::Reachability() {
    const bool reachable = Reachable();
    if (!m_started || m_shuttingDown || reachable == m_listener.isListening()) return;
    if (!reachable) {
        // A balancer in front sees the refused connections and sends new ones elsewhere, and a
        // client's reconnect tries again; a refusal would end its attempts. The logged-in
        // clients stay, and what they ask for waits in the log.
        qWarning("%s", kNotAccepting);
        m_listener.close();
        return;
    }
    QString error;
    // If listening fails the port stays closed, so the next call finds the same difference and
    // tries again.
    if (Listen(&error))
        qInfo(
            "the shared event log and the database can be reached again; accepting "
            "connections on port %u",
            m_port);
    else
        qWarning("%s", qPrintable(error));
}
