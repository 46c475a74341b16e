// One node of a cluster: what its clients ask for goes into the shared log, and every entry of
// the log, this node's own included, is applied here in the log's order by the same handlers a
// single server runs at once. Members on other nodes are sessions without a socket.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "server/ByteLayout.h"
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
    if (++m_sinceSnapshot >= m_options.snapshotEvery) {
        m_sinceSnapshot = 0;
        m_log->Snapshot(entry.major, entry.minor, ReplicatedState());
    }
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

namespace {
constexpr char kStateVersion = 1;

using ByteLayout::Put;
using ByteLayout::PutText;

void PutInt(std::string& out, int v) { Put(out, static_cast<quint32>(v), 4); }

template <typename Texts>
void PutTexts(std::string& out, const Texts& texts) {
    PutInt(out, static_cast<int>(texts.size()));
    for (const std::string& t : texts) PutText(out, t);
}

bool TakeTexts(ByteLayout::Reader& r, std::vector<std::string>* texts) {
    int n = 0;
    if (!r.TakeInt(&n) || n < 0) return false;
    texts->clear();
    for (int i = 0; i < n; ++i) {
        std::string t;
        if (!r.TakeText(&t)) return false;
        texts->push_back(std::move(t));
    }
    return true;
}

bool TakeSet(ByteLayout::Reader& r, std::set<std::string>* set) {
    std::vector<std::string> texts;
    if (!TakeTexts(r, &texts)) return false;
    set->clear();
    set->insert(texts.begin(), texts.end());
    return true;
}
}  // namespace

std::string ClassroomServer::ReplicatedState() const {
    using Key = std::pair<int, qint64>;
    const int own = m_log ? m_log->Node() : 0;
    const auto keyOf = [own](const ClientSession* s) {
        return Key{s->IsRemote() ? s->m_node : own, s->m_number};
    };
    // The members the whole cluster knows of: this node's count once their login applied and
    // named them (a connection may have gone, or a guest been refused, before).
    std::vector<std::pair<Key, const ClientSession*>> members;
    for (const auto& [key, s] : m_remote) members.emplace_back(key, s);
    for (const auto& [number, s] : m_local)
        if (!s->m_name.empty()) members.emplace_back(keyOf(s), s);
    std::sort(members.begin(), members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    std::string out;
    out.push_back(kStateVersion);
    PutInt(out, static_cast<int>(members.size()));
    for (const auto& [key, s] : members) {
        PutInt(out, key.first);
        Put(out, static_cast<quint64>(key.second), 8);
        PutText(out, s->m_name);
        PutInt(out, s->m_level);
        PutInt(out, s->m_guestNumber);
        PutText(out, s->Address());
        PutText(out, s->m_presence[0]);
        PutText(out, s->m_presence[1]);
        PutInt(out, static_cast<int>(s->m_rooms.to_ulong()));
        out.push_back(!s->m_name.empty() && Online(s->m_name) == s ? 1 : 0);
    }
    for (const Room& room : m_rooms) {
        PutInt(out, static_cast<int>(room.members.size()));
        for (const ClientSession* s : room.members) {
            const Key key = keyOf(s);
            PutInt(out, key.first);
            Put(out, static_cast<quint64>(key.second), 8);
        }
        PutText(out, room.board.MoveText());
        PutInt(out, room.board.Current());
        PutTexts(out, room.board.Marks());
    }
    PutInt(out, static_cast<int>(m_classroomPermission.size()));
    for (const auto& [name, allow] : m_classroomPermission) {
        PutText(out, name);
        out.push_back(allow ? 1 : 0);
    }
    const Lesson& l = m_lesson;
    out.push_back(l.active ? 1 : 0);
    out.push_back(l.rollCall ? 1 : 0);
    PutInt(out, l.serial);
    PutTexts(out, l.onTime);
    PutTexts(out, l.answered);
    PutTexts(out, l.candidates);
    PutTexts(out, l.lost);
    PutInt(out, static_cast<int>(l.absentSerial.size()));
    for (const auto& [name, id] : l.absentSerial) {
        PutText(out, name);
        PutInt(out, id);
    }
    PutInt(out, l.absenceCounter);
    PutTexts(out, l.lastCredits);
    PutInt(out, m_openMask);
    PutInt(out, static_cast<int>(m_guestNumbers.size()));
    for (int n : m_guestNumbers) PutInt(out, n);
    PutInt(out, m_guestHint);
    PutTexts(out, m_blocks ? m_blocks->Temporary() : std::vector<std::string>());
    return out;
}

bool ClassroomServer::RestoreState(const std::string& state) {
    using Key = std::pair<int, qint64>;
    ByteLayout::Reader r(state.size() > 1 ? std::string_view(state).substr(1) : std::string_view());
    if (state.empty() || state[0] != kStateVersion) return false;
    const auto takeFlag = [&r](bool* flag) {
        quint64 v = 0;
        if (!r.Take(1, &v) || v > 1) return false;
        *flag = v == 1;
        return true;
    };
    const auto takeKey = [&r](Key* key) {
        return r.TakeInt(&key->first) && r.TakeLong(&key->second);
    };
    // Read whole before anything changes, so that bytes cut short leave the node as it was.
    struct Member {
        Key key;
        std::string name, address, presence[2];
        int level = 0, guestNumber = 0, rooms = 0;
        bool online = false;
    };
    std::vector<Member> members;
    std::set<std::string> online;
    int count = 0;
    if (!r.TakeInt(&count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        Member m;
        if (!takeKey(&m.key) || !r.TakeText(&m.name) || !r.TakeInt(&m.level) ||
            !r.TakeInt(&m.guestNumber) || !r.TakeText(&m.address) || !r.TakeText(&m.presence[0]) ||
            !r.TakeText(&m.presence[1]) || !r.TakeInt(&m.rooms) || !takeFlag(&m.online))
            return false;
        if (m.key.first == 0 || m.key.first == m_log->Node() || m.name.empty() || m.level < 0 ||
            m.level > 5 || (!members.empty() && !(members.back().key < m.key)) ||
            (m.online && !online.insert(m.name).second))
            return false;
        members.push_back(std::move(m));
    }
    std::set<Key> keys;
    for (const Member& m : members) keys.insert(m.key);
    const auto known = [&keys](const Key& key) { return keys.count(key) > 0; };
    struct RoomState {
        std::vector<Key> members;
        RoomBoard board;
    };
    std::array<RoomState, 11> rooms;
    for (RoomState& room : rooms) {
        if (!r.TakeInt(&count) || count < 0) return false;
        for (int i = 0; i < count; ++i) {
            Key key;
            if (!takeKey(&key) || !known(key)) return false;
            room.members.push_back(key);
        }
        std::string moves;
        int current = 0;
        std::vector<std::string> marks;
        if (!r.TakeText(&moves) || !r.TakeInt(&current) || !TakeTexts(r, &marks) ||
            !room.board.Restore(moves, current, std::move(marks)))
            return false;
    }
    std::map<std::string, bool> permission;
    if (!r.TakeInt(&count) || count < 0) return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        bool allow = false;
        if (!r.TakeText(&name) || !takeFlag(&allow)) return false;
        permission[name] = allow;
    }
    Lesson l;
    if (!takeFlag(&l.active) || !takeFlag(&l.rollCall) || !r.TakeInt(&l.serial) ||
        !TakeTexts(r, &l.onTime) || !TakeTexts(r, &l.answered) || !TakeSet(r, &l.candidates) ||
        !TakeSet(r, &l.lost) || !r.TakeInt(&count) || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        std::string name;
        int id = 0;
        if (!r.TakeText(&name) || !r.TakeInt(&id)) return false;
        l.absentSerial[name] = id;
    }
    int openMask = 0, guestHint = 0;
    std::set<int> guestNumbers;
    std::vector<std::string> temporary;
    if (!r.TakeInt(&l.absenceCounter) || !TakeTexts(r, &l.lastCredits) || !r.TakeInt(&openMask) ||
        !r.TakeInt(&count) || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        int n = 0;
        if (!r.TakeInt(&n)) return false;
        guestNumbers.insert(n);
    }
    if (!r.TakeInt(&guestHint) || !TakeTexts(r, &temporary) || !r.AtEnd()) return false;

    for (const Member& m : members) {
        auto* s = new ClientSession(m.key.first, m.key.second, m.address, m_outbox, this);
        s->m_name = m.name;
        s->m_level = m.level;
        s->m_guestNumber = m.guestNumber;
        s->m_presence[0] = m.presence[0];
        s->m_presence[1] = m.presence[1];
        s->m_rooms = std::bitset<11>(static_cast<unsigned long>(m.rooms) & 2047);
        // Taken out of the name table, a session waits only for its end to apply.
        s->m_state = m.online ? ClientSession::State::LoggedIn : ClientSession::State::Closing;
        if (m.online) m_online[m.name] = s;
        m_remote[m.key] = s;
    }
    for (size_t i = 0; i < rooms.size(); ++i) {
        m_rooms[i].members.clear();
        for (const Key& key : rooms[i].members) m_rooms[i].members.push_back(m_remote.at(key));
        m_rooms[i].board = std::move(rooms[i].board);
    }
    m_classroomPermission = std::move(permission);
    m_lesson = std::move(l);
    m_openMask = openMask;
    m_guestNumbers = std::move(guestNumbers);
    m_guestHint = guestHint;
    for (const std::string& pattern : temporary) m_blocks->AddTemporary(pattern);
    qInfo("started from the rooms' state of the shared event log: %zu members", members.size());
    return true;
}
