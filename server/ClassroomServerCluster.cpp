// One node of a cluster: what its clients ask for goes into the shared log, and every entry of
// the log, this node's own included, is applied here in the log's order by the same handlers a
// single server runs at once. Members on other nodes are sessions without a socket.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "net/ProtocolMessage.h"
#include "net/ServerMessages.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

void ClassroomServer::SetEventLog(std::unique_ptr<EventLog> log) {
    m_log = std::move(log);
    if (m_log) m_log->setParent(nullptr);
}

QDateTime ClassroomServer::RecordTime() const {
    return m_applyingEntry ? QDateTime::fromMSecsSinceEpoch(m_applyingEntry->wallMs)
                           : m_options.now();
}

void ClassroomServer::Append(ClusterEntry e) {
    e.wallMs = m_options.now().toMSecsSinceEpoch();
    m_log->Append(e.Encode());
}

void ClassroomServer::AppendFor(ClientSession* s, ClusterEntry::Kind kind, std::string text) {
    ClusterEntry e;
    e.kind = kind;
    e.session = s->m_number;
    e.text = std::move(text);
    Append(std::move(e));
}

void ClassroomServer::AppendLogin(ClientSession* s, const std::string& name, int level) {
    // Held, with what it sends meanwhile, until the login applies here.
    s->m_checking = true;
    m_local[s->m_number] = s;
    ClusterEntry e;
    e.kind = ClusterEntry::Kind::Login;
    e.session = s->m_number;
    e.text = name;
    e.id = name.empty();  // a guest, named when the login applies
    e.level = level;
    e.address = s->Address();
    Append(std::move(e));
}

ClientSession* ClassroomServer::Member(int node, qint64 number) const {
    if (node == m_log->Node()) {
        const auto it = m_local.find(number);
        return it == m_local.end() ? nullptr : it->second;
    }
    const auto it = m_remote.find({node, number});
    return it == m_remote.end() ? nullptr : it->second;
}

void ClassroomServer::Arrived(const EventLog::Entry& entry) {
    // At once while this turn's applying stays within its slice; behind the waiting ones else.
    if (!m_arrived.empty() || (m_slice.isValid() && m_slice.elapsed() >= kApplySliceMs)) {
        m_arrived.push_back(entry);
        PostApply();
        return;
    }
    if (!m_slice.isValid()) {
        m_slice.start();
        QMetaObject::invokeMethod(
            this, [this] { m_slice.invalidate(); }, Qt::QueuedConnection);
    }
    Apply(entry);
}

void ClassroomServer::PostApply() {
    if (m_applyPosted) return;
    m_applyPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { ApplyArrived(kApplySliceMs); }, Qt::QueuedConnection);
}

void ClassroomServer::ApplyArrived(int sliceMs) {
    m_applyPosted = false;
    QElapsedTimer slice;
    slice.start();
    while (!m_arrived.empty()) {
        if (sliceMs >= 0 && slice.elapsed() >= sliceMs) return PostApply();
        const EventLog::Entry entry = std::move(m_arrived.front());
        m_arrived.pop_front();
        Apply(entry);
    }
}

void ClassroomServer::Apply(const EventLog::Entry& entry) {
    const auto e = ClusterEntry::Decode(entry.body);
    if (!e) {
        qWarning("an entry of the shared event log from node %d is not understood; skipped",
                 entry.node);
        return;
    }
    m_applying = &entry;
    m_applyingEntry = &*e;
    using Kind = ClusterEntry::Kind;
    switch (e->kind) {
        case Kind::Request:
        case Kind::Stored: {
            ClientSession* s = Member(entry.node, e->session);
            if (!s || s->m_name.empty()) break;
            // A request that the sender's removal overtook is not heard, on any node; a change
            // already stored takes effect all the same, so that memory follows the database.
            if (e->kind == Kind::Request && Online(s->m_name) != s) break;
            const auto m = ProtocolMessage::Recognise(e->text);
            if (!m) break;
            m_applyingStored = e->kind == Kind::Stored;
            Handle(s, *m);
            m_applyingStored = false;
            break;
        }
        case Kind::Login:
            ApplyLogin(*e, entry.node);
            break;
        case Kind::Gone:
            if (ClientSession* s = Member(entry.node, e->session)) ApplyGone(s);
            break;
        case Kind::NodeLost:
            ApplyNodeLost(e->node);
            break;
        case Kind::RollCallEnd:
            EndRollCall(e->serial);
            break;
        case Kind::AbsenceEnd:
            AbsenceTimeUp(e->text, e->level, e->serial, e->id);
            break;
    }
    m_applying = nullptr;
    m_applyingEntry = nullptr;
}

void ClassroomServer::ApplyLogin(const ClusterEntry& e, int node) {
    const bool own = node == m_log->Node();
    ClientSession* s = own ? Member(node, e.session) : nullptr;
    if (own && !s) return;
    if (own) s->m_checking = false;
    const bool guest = e.id != 0;
    // The lesson may have begun after the origin let the guest through.
    if (guest && m_lesson.active) {
        if (own) {
            s->m_held.clear();
            Refuse(s, SM::LoginRefused(403));
        }
        return;
    }
    if (!own) {
        s = new ClientSession(node, e.session, e.address, m_outbox, this);
        m_remote[{node, e.session}] = s;
    }
    if (guest)
        AdmitGuest(s);
    else
        AdmitAccount(s, e.text, e.level);
    if (own) {
        const std::vector<std::string> held = std::move(s->m_held);
        s->m_held.clear();
        Replay(s, held);
    }
}

void ClassroomServer::ApplyGone(ClientSession* s) {
    if (!s->m_name.empty() && Online(s->m_name) == s) Detach(s, true, false);
    if (s->IsRemote()) {
        m_remote.erase({s->m_node, s->m_number});
    } else {
        m_local.erase(s->m_number);
        // Its login may have applied after the connection went.
        m_budgets.erase(s);
    }
    s->deleteLater();
}

void ClassroomServer::ApplyNodeLost(int node) {
    std::vector<ClientSession*> members;
    if (node == m_log->Node()) {
        for (const auto& [number, s] : m_local) members.push_back(s);
        // In the order the other nodes hold them, so that the absences are numbered alike.
        std::sort(members.begin(), members.end(),
                  [](const ClientSession* a, const ClientSession* b) {
                      return a->m_number < b->m_number;
                  });
        DetachAll(members, true, false);
        // Shutting down, the connections are being closed already, each told why.
        if (m_shuttingDown) return;
        // The others have taken this node's users out; they come back through another node.
        qWarning("this node was declared lost by the cluster; closing its %zu connections",
                 m_sessions.size());
        for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) s->Abort();
        return;
    }
    const auto first = m_remote.lower_bound({node, 0});
    auto end = first;
    for (; end != m_remote.end() && end->first.first == node; ++end) members.push_back(end->second);
    m_remote.erase(first, end);
    if (members.empty()) return;
    DetachAll(members, true, false);
    for (ClientSession* s : members) s->deleteLater();
    qInfo("node %d is lost; %zu of its users dropped", node, members.size());
}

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
    if (Listen(&error))
        qInfo(
            "the shared event log and the database can be reached again; accepting "
            "connections on port %u",
            m_port);
    else
        qWarning("%s", qPrintable(error));
}
