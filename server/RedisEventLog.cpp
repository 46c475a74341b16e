/*
 * Joins this node to a log shared through Redis over two links: one carries appends, the node
 * number, snapshots and liveness checks, the other the state load and the blocking reads. Once
 * both are open, the number is fetched on the first while the second loads the state, looks up the
 * stream's last entry and starts reading; Ready follows when the number is known and the reading
 * has caught up. If either link fails, both are closed and reopened after a growing pause.
 */
#include "server/RedisEventLog.h"

#include <QRandomGenerator>
#include <algorithm>
#include <charconv>
#include <climits>

namespace {

// The whole text must be the number: "12x" gives false, though *out then already holds 12.
bool ToNumber(std::string_view s, qint64* out) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

// "ms-seq", as Redis numbers a stream's entries.
bool ParseId(std::string_view id, qint64* major, qint64* minor) {
    const size_t dash = id.find('-');
    return dash != std::string_view::npos && ToNumber(id.substr(0, dash), major) &&
           ToNumber(id.substr(dash + 1), minor);
}

// After Redis lost its data, the counter must not hand out a number that is still in use.
constexpr char kRaiseCounter[] =
    "local c = tonumber(redis.call('GET', KEYS[1]) or '0') "
    "if c < tonumber(ARGV[1]) then redis.call('SET', KEYS[1], ARGV[1]) end return c";

// Keeps the newer state only, then trims the stream to the older of the state it replaces and
// the least any node whose heartbeat lasts has reported applied; the others' reports are
// dropped, so that a dead node holds nothing back. KEYS: state, stream, applied; ARGV: the id,
// the state, the prefix of the heartbeat keys.
constexpr char kStoreState[] =
    "local function id(s) local a, b = string.match(s or '', '^(%d+)-(%d+)$') "
    "  if not a then return nil end return {tonumber(a), tonumber(b)} end "
    "local function older(x, y) return x[1] < y[1] or (x[1] == y[1] and x[2] < y[2]) end "
    "local new = id(ARGV[1]) "
    "local cutText = redis.call('HGET', KEYS[1], 'id') "
    "local cut = id(cutText) "
    "if cut and not older(cut, new) then return 0 end "
    "redis.call('HSET', KEYS[1], 'id', ARGV[1], 'b', ARGV[2]) "
    "if not cut then return 1 end "
    "local applied = redis.call('HGETALL', KEYS[3]) "
    "for i = 1, #applied, 2 do "
    "  if redis.call('EXISTS', ARGV[3] .. applied[i]) == 0 then "
    "    redis.call('HDEL', KEYS[3], applied[i]) "
    "  else "
    "    local a = id(applied[i + 1]) "
    "    if a and older(a, cut) then cut, cutText = a, applied[i + 1] end "
    "  end "
    "end "
    "redis.call('XTRIM', KEYS[2], 'MINID', cutText) "
    "return 1";

}  // namespace

// m_source is 128 random bits in hex, new for each instance, so the running numbers of a restarted
// node, which begin at 1 again, are not taken for repeats.
RedisEventLog::RedisEventLog(RedisLogOptions options, QObject* parent)
    : EventLog(parent), m_options(std::move(options)) {
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    m_source = QByteArray::number(a, 16).toStdString() + QByteArray::number(b, 16).toStdString();
    m_control.SetStallMs(m_options.stallMs);
    // A read with nothing new is rightly silent for blockMs, so that time is added: with the
    // defaults 1000 + 3000 = 4000 ms.
    m_reader.SetStallMs(m_options.blockMs + m_options.stallMs);
    for (RedisLink* link : {&m_control, &m_reader}) {
        connect(link, &RedisLink::Opened, this, &RedisEventLog::LinkOpened);
        connect(link, &RedisLink::Closed, this, &RedisEventLog::LinkClosed);
    }
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &RedisEventLog::Connect);
    connect(&m_heartbeat, &QTimer::timeout, this, &RedisEventLog::Tick);
}

// The heartbeat's timers and socket belong to its thread, so it is deleted there while that
// thread's loop still runs. The call blocks, so nothing reads m_turned once the members go.
RedisEventLog::~RedisEventLog() {
    if (!m_beat) return;
    QMetaObject::invokeMethod(
        m_beat, [beat = m_beat] { delete beat; }, Qt::BlockingQueuedConnection);
    m_beatThread.quit();
    m_beatThread.wait();
}

void RedisEventLog::Start() {
    if (m_started) return;
    m_started = true;
    m_turned = RedisHeartbeat::NowMs();
    m_heartbeat.start(m_options.heartbeatMs);
    Connect();
}

void RedisEventLog::Connect() {
    m_control.Open(m_options.address);
    m_reader.Open(m_options.address);
}

// Also called for replies that make the connection useless. RedisLink::Close emits nothing, so
// closing both links does not lead back here.
void RedisEventLog::LinkClosed(const QString& why) {
    m_control.Close();
    m_reader.Close();
    // No append is on a connection now: the unconfirmed ones all go out again on the next.
    m_sent = 0;
    SetReachable(false);
    if (!m_warned) {
        m_warned = true;
        qWarning("redis %s: %s; trying again", qPrintable(m_options.address.Shown()),
                 qPrintable(why));
    }
    // With the defaults the pauses are 100, 200, 400, 800, 1600 and then 2000 ms, until LinkOpened
    // starts them over.
    m_retryMs =
        m_retryMs == 0 ? m_options.retryFirstMs : std::min(2 * m_retryMs, m_options.retryLastMs);
    m_retry.start(m_retryMs);
}

void RedisEventLog::LinkOpened() {
    if (!m_control.IsOpen() || !m_reader.IsOpen()) return;
    m_retryMs = 0;
    m_sinceConnect.start();
    if (m_warned) {
        m_warned = false;
        qInfo("redis %s is reachable again", qPrintable(m_options.address.Shown()));
    }
    ControlReady();
    // Once the state is loaded, a reconnect continues after m_lastId; restoring again would put
    // back an older state.
    if (!m_stateLoaded) {
        LoadState();
    } else {
        FindTarget();
        Read();
    }
    SetReachable(true);
}

// Without a stored state both fields are nil and reading starts at "0-0", the beginning of the
// stream. A state with an unreadable id gives no place to read on from, so it is not restored.
void RedisEventLog::LoadState() {
    m_reader.Send({"HMGET", StateKey(), "id", "b"}, [this](const RedisReply& r) {
        qint64 major = 0, minor = 0;
        if (r.IsArray() && r.elements.size() == 2 && !r.elements[0].IsNil() &&
            !r.elements[1].IsNil()) {
            if (!ParseId(r.elements[0].Text(), &major, &minor)) {
                LinkClosed(QStringLiteral("the state kept in %1 has no entry id")
                               .arg(QString::fromStdString(StateKey())));
                return;
            }
            m_lastId = r.elements[0].text;
            qInfo("redis %s: starting from the state after entry %s",
                  qPrintable(m_options.address.Shown()), m_lastId.c_str());
            emit Restore(r.elements[1].text);
            ReportStart();
        } else if (r.IsError()) {
            LinkClosed(QStringLiteral("HMGET: ") + QString::fromStdString(r.text));
            return;
        }
        m_stateLoaded = true;
        FindTarget();
        Read();
    });
}

// m_peers keeps dead nodes too, so m_reported decides who is live: node 5 with peers 2 and 7
// stores the state only while 2 is reported lost.
void RedisEventLog::Snapshot(qint64 major, qint64 minor, std::string state) {
    if (!m_control.IsOpen() || !m_ready) return;
    const std::string id = std::to_string(major) + "-" + std::to_string(minor);
    // Sent ahead of the script on the same connection, so the script already sees this node's own
    // progress.
    m_control.Send({"HSET", AppliedKey(), std::to_string(m_node), id});
    // Stored by the lowest-numbered live node; should two think so, the older state is refused.
    for (int peer : m_peers)
        if (peer < m_node && !m_reported.count(peer)) return;
    // With the stored state at 200-0, the new one at 300-0 and a live node at 150-0, the stream is
    // trimmed to 150-0 and keeps the entries from there on. The first state ever stored trims
    // nothing.
    m_control.Send({"EVAL", kStoreState, "3", StateKey(), StreamKey(), AppliedKey(), id,
                    std::move(state), HeartbeatPrefix()},
                   [this](const RedisReply& r) {
                       if (r.IsError())
                           qWarning("redis %s: the state could not be stored: %s",
                                    qPrintable(m_options.address.Shown()), r.text.c_str());
                   });
}

// The number and the starting id come over different links, so the replies for both call this; an
// early report of "0-0" is overwritten once the state's id is known.
void RedisEventLog::ReportStart() {
    // Until its first snapshot, a new node holds the trimming where it began reading.
    if (m_node != 0 && m_control.IsOpen())
        m_control.Send({"HSET", AppliedKey(), std::to_string(m_node), m_lastId});
}

// Notes the stream's last entry once, as the mark the reading must reach. It is asked for before
// the first read on the same link, so its reply comes first.
void RedisEventLog::FindTarget() {
    if (!m_targetKnown)
        m_reader.Send(
            {"XREVRANGE", StreamKey(), "+", "-", "COUNT", "1"}, [this](const RedisReply& r) {
                m_targetKnown = true;
                if (r.IsArray() && !r.elements.empty() && !r.elements[0].elements.empty())
                    ParseId(r.elements[0].elements[0].Text(), &m_targetMajor, &m_targetMinor);
                else
                    m_caughtUp = true;  // nothing was there
                // Nothing after the state: caught up already.
                qint64 major = 0, minor = 0;
                // Ids compare as pairs of numbers: after a state at 50-2, a last entry of 50-2
                // leaves nothing to read, but 50-10 does.
                if (!m_caughtUp && ParseId(m_lastId, &major, &minor) &&
                    std::pair(m_targetMajor, m_targetMinor) <= std::pair(major, minor))
                    m_caughtUp = true;
                CheckReady();
            });
}

void RedisEventLog::ControlReady() {
    if (m_node == 0) {
        m_control.Send({"INCR", CounterKey()}, [this](const RedisReply& r) {
            if (r.type != RedisReply::Type::Integer || r.integer <= 0 || r.integer > INT_MAX) {
                LinkClosed(
                    QStringLiteral("no node number from %1: %2")
                        .arg(QString::fromStdString(CounterKey()), QString::fromStdString(r.text)));
                return;
            }
            m_node = static_cast<int>(r.integer);
            ReportStart();
            qInfo("redis %s: this is node %d", qPrintable(m_options.address.Shown()), m_node);
            StartHeartbeat();
            SendAppends();
            CheckReady();
        });
        return;
    }
    // If node 7 finds the counter gone, it is set to 7 and the next INCR gives 8; a higher counter
    // stays as it is.
    m_control.Send({"EVAL", kRaiseCounter, "1", CounterKey(), std::to_string(m_node)});
    Tick();
    SendAppends();
}

// The body stays queued until Redis confirms it, so appends made without a link or a node number
// are only delayed. Running numbers start at 1, as ReadArrived skips entries with 0.
void RedisEventLog::Append(std::string body) {
    m_unconfirmed.push_back(Pending{++m_seq, std::move(body)});
    SendAppends();
}

void RedisEventLog::SendAppends() {
    if (!m_control.IsOpen() || m_node == 0) return;
    const std::string node = std::to_string(m_node);
    for (; m_sent < m_unconfirmed.size(); ++m_sent) {
        const Pending& p = m_unconfirmed[m_sent];
        m_control.Send(
            {"XADD", StreamKey(), "*", "n", node, "s", m_source, "q", std::to_string(p.seq), "b",
             p.body},
            [this](const RedisReply& r) {
                if (r.IsError()) {
                    // Sent again, with what follows it, once the link is back.
                    LinkClosed(QStringLiteral("XADD: ") + QString::fromStdString(r.text));
                    // Must not go on to the lines below: LinkClosed set m_sent to 0, and
                    // decrementing it would wrap around.
                    return;
                }
                // Replies come in the order of the commands, so this one confirms the front of the
                // queue.
                m_unconfirmed.pop_front();
                --m_sent;
            });
    }
}

// Runs once, when the number arrives. The object has no parent because Qt does not move one that
// has, and Start is queued so that the link is created in the new thread.
void RedisEventLog::StartHeartbeat() {
    RedisHeartbeat::Settings beat;
    beat.address = m_options.address;
    beat.key = HeartbeatKey(m_node);
    beat.token = m_source;
    beat.nodesKey = NodesKey();
    beat.node = m_node;
    beat.periodMs = m_options.heartbeatMs;
    beat.ttlMs = m_options.heartbeatTtlMs;
    beat.stuckMs = m_options.stuckMs;
    beat.retryFirstMs = m_options.retryFirstMs;
    beat.retryLastMs = m_options.retryLastMs;
    beat.stallMs = m_options.stallMs;
    m_beat = new RedisHeartbeat(beat, &m_turned);
    m_beat->moveToThread(&m_beatThread);
    connect(m_beat, &RedisHeartbeat::Expired, this, [this] {
        if (!m_ready) return;
        qWarning("redis %s: this node was away longer than its heartbeat lasts",
                 qPrintable(m_options.address.Shown()));
        emit NodeLost(m_node);
    });
    m_beatThread.start();
    QMetaObject::invokeMethod(m_beat, &RedisHeartbeat::Start, Qt::QueuedConnection);
}

void RedisEventLog::Tick() {
    // RedisHeartbeat::Beat measures stuckMs from this time. It is set before the return below, so
    // that a broken link does not make the loop look stuck.
    m_turned = RedisHeartbeat::NowMs();
    if (!m_control.IsOpen() || m_node == 0) return;
    // Should Redis have lost the set, a peer that died meanwhile is still found.
    if (!m_peers.empty()) {
        std::vector<std::string> add{"SADD", NodesKey()};
        for (int peer : m_peers) add.push_back(std::to_string(peer));
        m_control.Send(std::move(add));
    }
    if (m_ready) Watch();
}

// MGET answers in the order of its keys, so element i of the second reply belongs to others[i].
void RedisEventLog::Watch() {
    m_control.Send({"SMEMBERS", NodesKey()}, [this](const RedisReply& members) {
        std::vector<int> others;
        for (const RedisReply& m : members.elements) {
            qint64 n = 0;
            if (ToNumber(m.Text(), &n) && n > 0 && n <= INT_MAX && n != m_node)
                others.push_back(static_cast<int>(n));
        }
        if (others.empty()) return;
        std::vector<std::string> get{"MGET"};
        for (int n : others) get.push_back(HeartbeatKey(n));
        m_control.Send(std::move(get), [this, others](const RedisReply& beats) {
            if (!beats.IsArray() || beats.elements.size() != others.size()) return;
            // Just after a reconnect a missing heartbeat may be one Redis lost, not one that
            // expired; its owner sets it again within a lifetime.
            const bool settled = m_sinceConnect.elapsed() >= m_options.heartbeatTtlMs;
            for (size_t i = 0; i < others.size(); ++i) {
                // The insert succeeds only for a node not yet reported. Until things are settled
                // nothing is recorded, so a later round looks at the node again.
                const int n = others[i];
                if (!beats.elements[i].IsNil()) {
                    m_peers.insert(n);
                    m_reported.erase(n);
                } else if (settled && m_reported.insert(n).second) {
                    qWarning("redis %s: node %d stopped answering",
                             qPrintable(m_options.address.Shown()), n);
                    emit NodeLost(n);
                }
            }
        });
    });
}

void RedisEventLog::Read() {
    m_reader.Send({"XREAD", "COUNT", std::to_string(m_options.readBatch), "BLOCK",
                   std::to_string(m_options.blockMs), "STREAMS", StreamKey(), m_lastId},
                  [this](const RedisReply& r) { ReadArrived(r); });
}

void RedisEventLog::ReadArrived(const RedisReply& reply) {
    if (reply.IsError()) {
        LinkClosed(QStringLiteral("XREAD: ") + QString::fromStdString(reply.text));
        return;
    }
    size_t count = 0;
    qint64 major = 0, minor = 0;
    if (reply.IsArray() && !reply.elements.empty() && reply.elements[0].elements.size() == 2) {
        const std::vector<RedisReply>& entries = reply.elements[0].elements[1].elements;
        count = entries.size();
        for (const RedisReply& e : entries) {
            if (e.elements.size() != 2 || !ParseId(e.elements[0].Text(), &major, &minor)) continue;
            // Moved on before the entry is checked, so a foreign entry is skipped once and not
            // fetched again.
            m_lastId = e.elements[0].text;
            Entry entry;
            entry.major = major;
            entry.minor = minor;
            std::string_view source;
            qint64 node = 0, seq = 0;
            bool haveBody = false;
            const std::vector<RedisReply>& fields = e.elements[1].elements;
            for (size_t i = 0; i + 1 < fields.size(); i += 2) {
                const std::string_view name = fields[i].Text();
                const RedisReply& value = fields[i + 1];
                if (name == "n") {
                    ToNumber(value.Text(), &node);
                } else if (name == "s") {
                    source = value.Text();
                } else if (name == "q") {
                    ToNumber(value.Text(), &seq);
                } else if (name == "b") {
                    entry.body = value.text;
                    haveBody = true;
                }
            }
            if (!haveBody || source.empty() || node <= 0 || node > INT_MAX || seq <= 0) {
                qWarning("redis %s: entry %s of %s is not one of ours; skipped",
                         qPrintable(m_options.address.Shown()), m_lastId.c_str(),
                         StreamKey().c_str());
                continue;
            }
            // An append sent again after its reply was lost.
            qint64& last = m_seen[std::string(source)];
            // An instance's appends keep their order: if 7 and 8 are sent twice, the stream holds
            // 7, 8, 7, 8, and the second pair is not above last, which is 8.
            if (seq <= last) continue;
            last = seq;
            entry.node = static_cast<int>(node);
            emit Arrived(entry);
        }
    }
    // A batch that is not full has reached the stream's end, which also ends the wait when the
    // target entry itself is gone. With 1000 per read, 2500 entries take three reads.
    if (!m_caughtUp && m_targetKnown &&
        (count < static_cast<size_t>(m_options.readBatch) ||
         std::pair(major, minor) >= std::pair(m_targetMajor, m_targetMinor)))
        m_caughtUp = true;
    CheckReady();
    Read();
}

// Called wherever the number or the catching up may come last. m_ready is set before the signal,
// so Node() already gives the number to its handlers, and it stays set through later outages.
void RedisEventLog::CheckReady() {
    if (m_ready || m_node == 0 || !m_caughtUp) return;
    m_ready = true;
    emit Ready();
    Watch();
}

void RedisEventLog::SetReachable(bool reachable) {
    if (m_reachable == reachable) return;
    m_reachable = reachable;
    emit ReachableChanged(reachable);
}
