// Connections, the dispatcher, budgets, silence and shutdown of the classroom server.
#include "server/ClassroomServer.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryFile>
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

// Carries connections from start-up to shutdown: opens the store, accepts sockets, routes what
// clients send, drops silent ones and closes down. A session's text goes to Dispatch, which holds
// it during a password check, admits only login and logout before login, then charges the budget
// and hands the request to Store or SubmitFor. m_sessions and m_byNumber both track live sessions,
// so Accept and OnGone change them together. Start opens the store before reading settings from
// it, and a cluster node catches up with the log before it listens.
ClassroomServer::ClassroomServer(ServerOptions options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_logins(
          m_options, m_store,
          [this](ClientSession* s, int code) {
              s->EndChecking();
              Refuse(s, ServerMessages::LoginRefused(code));
          },
          [this](ClientSession* s, const Account& a, bool ok) { PasswordChecked(s, a, ok); }),
      m_record([this](const std::string& text) { return ToStaff(text); }),
      m_arrived([this](const EventLog::Entry& entry) { ApplyEntry(entry); }) {
    connect(&m_listener, &QTcpServer::newConnection, this, &ClassroomServer::Accept);
    connect(&m_sweep, &QTimer::timeout, this, &ClassroomServer::Sweep);
    m_boardSave.setSingleShot(true);
    connect(&m_boardSave, &QTimer::timeout, this, &ClassroomServer::SaveBoards);
}

ClassroomServer::~ClassroomServer() {
    SaveBoards();
    // Deleted in the destructor body, while the members they were built with, such as m_outbox,
    // still exist.
    for (ClientSession* s : m_sessions) delete s;
}

bool ClassroomServer::Start(QString* error) {
    const QString dir = m_options.dataDir;
    if (!QDir().mkpath(dir) || !QDir().mkpath(dir + QStringLiteral("/records"))) {
        *error = QStringLiteral("cannot use the data folder %1").arg(dir);
        return false;
    }
    // A server that cannot write would confirm changes and relay lessons while keeping nothing.
    for (const QString& folder : {dir, dir + QStringLiteral("/records")}) {
        // The X's become a unique suffix, so servers probing the same folder do not collide, and
        // the file is removed when probe goes out of scope.
        QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
        if (!probe.open()) {
            *error = QStringLiteral("cannot write to the folder %1: %2")
                         .arg(folder, probe.errorString());
            return false;
        }
    }
    QString dbError;
    const DatabaseAddress& database = m_options.database;
    // Used in error texts only; OpenFor chooses between the file and the database itself.
    const QString dbPath =
        database.IsPostgres() ? database.Shown() : dir + QStringLiteral("/vorel.db");
    if (!m_store.OpenFor(dir, database, &dbError, m_options.storeBusyMs)) {
        *error = database.IsPostgres()
                     ? QStringLiteral("cannot open the database %1: %2").arg(dbPath, dbError)
                     : QStringLiteral("cannot open the database in %1: %2").arg(dir, dbError);
        return false;
    }
    if (!m_store.CheckWritable(&dbError)) {
        *error = QStringLiteral("cannot write the database %1: %2").arg(dbPath, dbError);
        return false;
    }
    m_store.WatchReachability(m_options.databaseCheckMs);
    m_store.SetHashIterations(m_options.hashIterations);
    // Widened before multiplying: a cap of 3000000 KB is 3072000000 bytes, more than a 32-bit int
    // holds.
    const qint64 recordCap = qint64(m_options.recordCapKb) * 1024;
    // A cluster node stamps an event with the time the node that took it in appended it.
    std::function<QDateTime()> recordTime = m_options.now;
    if (Clustered()) recordTime = [this] { return RecordTime(); };
    // Nodes sharing a database write one record there; a server of its own keeps the files.
    m_record.Open(database.IsPostgres()
                      ? std::make_unique<CourseRecordLog>(m_store, recordTime, recordCap)
                      : std::make_unique<CourseRecordLog>(dir + QStringLiteral("/records"),
                                                          recordTime, recordCap));
    // With no mask stored, the classroom starts with mask 1, only the lowest bit set.
    m_classroom.SetOpenMask(m_store.OpenMask().value_or(1));
    if (!Clustered()) LoadBoards();
    m_listener.setMaxPendingConnections(1000);
    // A classroom filling up at the start of a lesson brings hundreds of connections at once.
    m_listener.setListenBacklogSize(1024);
    m_port = m_options.port;
    if (Clustered()) {
        // These connections come before the wait below, because the log can emit while that event
        // loop runs, and a signal with no slot connected is lost.
        connect(m_log.get(), &EventLog::Arrived, &m_arrived, &EntryQueue::Arrived);
        connect(m_log.get(), &EventLog::ReachableChanged, this, &ClassroomServer::Reachability);
        connect(&m_store, &AccountStore::ReachableChanged, this, &ClassroomServer::Reachability);
        connect(m_log.get(), &EventLog::NodeLost, this, [this](int node) {
            ClusterEntry e;
            e.kind = ClusterEntry::Kind::NodeLost;
            e.node = node;
            Append(std::move(e));
        });
        connect(m_log.get(), &EventLog::Restore, this, [this](const std::string& state) {
            // A slot cannot make Start fail, so the failure is only noted here and tested after
            // the wait.
            if (!RestoreState(state)) m_restoreFailed = true;
        });
        // Node 0 means the log has given this node no number yet. Start then blocks until Ready;
        // with a number already there it must not wait, as Ready may have been emitted before the
        // connection.
        if (m_log->Node() == 0) {
            // Clients are let in only once this node holds the rooms as the others do.
            qInfo("waiting for the shared event log");
            QEventLoop replay;
            connect(m_log.get(), &EventLog::Ready, &replay, &QEventLoop::quit);
            replay.exec();
        }
        if (m_restoreFailed) {
            *error = QStringLiteral(
                "the rooms' state kept in the shared event log is not understood; this node "
                "cannot hold them as the others do");
            return false;
        }
        // Set before any queued entry is applied, since KeyOf and SessionOf compare against the
        // classroom's own node.
        m_classroom.SetOwnNode(m_log->Node());
        m_arrived.ApplyAll();
        qInfo("node %d of the cluster", m_log->Node());
    }
    m_started = true;
    m_sweep.start(m_options.sweepMs);
    // Start still succeeds here, with the listener closed; Reachability is connected to the change
    // signals of both the log and the store.
    if (Clustered() && !Reachable()) {
        qWarning("%s", kNotAccepting);
        return true;
    }
    return Listen(error);
}

bool ClassroomServer::Listen(QString* error) {
    if (m_listener.listen(m_options.address, m_port)) {
        // With port 0 the system picks one, say 50123; keeping it makes a later Listen ask for
        // 50123 again.
        m_port = m_listener.serverPort();
        return true;
    }
    *error = QStringLiteral("cannot listen on %1:%2: %3")
                 .arg(m_options.address.toString())
                 .arg(m_port)
                 .arg(m_listener.errorString());
    return false;
}

void ClassroomServer::Accept() {
    for (qintptr d; (d = m_listener.NextDescriptor()) >= 0;) {
        // Built before the limits are tested because the address is read from the session; a
        // refused connection still uses up its number.
        auto* s = new ClientSession(d, ++m_lastNumber, m_options.maxUnsentBytes, m_outbox, this);
        const auto fromSameAddress =
            std::count_if(m_sessions.begin(), m_sessions.end(),
                          [&](const ClientSession* o) { return o->Address() == s->Address(); });
        // The new session is not in the count yet: with maxPerAddress 3, the third connection sees
        // 2 and stays, the fourth sees 3 and is deleted.
        if (m_shuttingDown || static_cast<int>(m_sessions.size()) >= m_options.maxClients ||
            fromSameAddress >= m_options.maxPerAddress) {
            delete s;
            continue;
        }
        m_sessions.push_back(s);
        const auto number = static_cast<size_t>(s->Number());
        // Refused numbers leave null gaps: number 7 arriving at size 5 grows the table to 8, with
        // 5 and 6 null.
        if (m_byNumber.size() <= number) m_byNumber.resize(number + 1);
        m_byNumber[number] = s;
        connect(s, &ClientSession::TextReceived, this, &ClassroomServer::Dispatch);
        connect(s, &ClientSession::Gone, this, &ClassroomServer::OnGone);
    }
}

MemberKey ClassroomServer::KeyOf(const ClientSession* s) const {
    return {m_classroom.OwnNode(), s->Number()};
}

// Null for a member of another node and for a connection that has gone, so callers must test the
// result.
ClientSession* ClassroomServer::SessionOf(const MemberKey& key) const {
    if (key.node != m_classroom.OwnNode()) return nullptr;
    const auto number = static_cast<size_t>(key.number);
    return number < m_byNumber.size() ? m_byNumber[number] : nullptr;
}

void ClassroomServer::Dispatch(ClientSession* s, const std::string& text) {
    if (s->Checking()) {
        // In order once the login is through; a client cannot pile up more than a few.
        s->Hold(text);
        return;
    }
    // Unrecognised text is dropped without an answer and before the budget is charged.
    const auto m = ProtocolMessage::Recognise(text);
    if (!m || s->state() == ClientSession::State::Closing) return;
    if (s->state() != ClientSession::State::LoggedIn) {
        if (m->Code() == MessageCode::Login && !s->WasRefused())
            Login(s, *m);
        else if (m->Code() == MessageCode::Logout)
            s->Close();
        return;
    }
    // Charged before decoding, so a recognised code with a malformed body counts too.
    if (!WithinBudget(s, m->Code())) return;
    const auto request = FromClient::Decode(*m);
    if (!request || std::holds_alternative<FromClient::Login>(*request)) return;
    // Nothing but this connection's own state.
    if (std::holds_alternative<FromClient::KeepAlive>(*request)) return s->KeepAliveReceived();
    if (FromClient::IsStored(m->Code())) return Store(s, *m, *request);
    SubmitFor(s, ClusterEntry::Kind::Request, text);
}

bool ClassroomServer::WithinBudget(ClientSession* s, MessageCode code) {
    const auto it = m_budgets.find(s);
    // A session without a budget entry is not limited.
    if (it == m_budgets.end()) return true;
    const RequestBudget::Verdict v = it->second.Take(code, m_options.clockMs());
    if (v.within) return true;
    const Member* who = MemberOf(s);
    const QString name = GbkCodec::Decode(who ? who->name : std::string());
    if (v.tell) {
        qInfo("%s from %s is over its %s budget; the surplus is dropped", qPrintable(name),
              s->Address().c_str(), it->second.IsChat(code) ? "chat" : "board");
        s->Send(SM::Notice(
            GbkCodec::Encode(
                QStringLiteral("您发送得太快，超出的消息已被丢弃；继续这样会被断开连接。"))
                .value_or(std::string())));
    }
    if (v.cutOff) {
        qInfo("%s from %s disconnected: %d requests over its budget", qPrintable(name),
              s->Address().c_str(), it->second.Dropped());
        // Comes last because the abort can lead to OnGone, which erases the entry that `it` points
        // to.
        s->Abort();
    }
    return false;
}

void ClassroomServer::OnGone(ClientSession* s) {
    std::erase(m_sessions, s);
    m_byNumber[static_cast<size_t>(s->Number())] = nullptr;
    m_budgets.erase(s);
    // The classroom hears of it once its login went there, on every node.
    if (s->HasJoined()) SubmitFor(s, ClusterEntry::Kind::Gone);
    // The session's own signal led here, so deleting it at once would destroy an object whose code
    // is still running.
    s->deleteLater();
    if (m_shuttingDown && m_sessions.empty()) Finish();
}

void ClassroomServer::Sweep() {
    m_logins.Sweep();
    // Walks a copy, because an abort can lead to OnGone, which erases from m_sessions; deleteLater
    // keeps the copied pointers valid meanwhile.
    for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) {
        if (s->state() != ClientSession::State::LoggedIn) {
            // Age counts here, not silence, so a client cannot put off the login timeout by
            // sending other messages.
            if (s->Age() >= m_options.loginTimeoutMs) s->Abort();
        } else if (s->Silence() >= m_options.dropAfterMs) {
            s->Abort();
        } else {
            // Reached only below dropAfterMs, so probeAfterMs has to be the smaller of the two for
            // a probe to go out before the drop.
            s->ProbeWhenSilent(m_options.probeAfterMs);
        }
    }
}

void ClassroomServer::Shutdown() {
    if (m_shuttingDown) return;
    // Set before any session closes: OnGone reads it to recognise the last one leaving, and Accept
    // to turn away late connections.
    m_shuttingDown = true;
    m_listener.close();
    m_sweep.stop();
    SaveBoards();
    if (Clustered() && m_log->Node() != 0) {
        // The others drop this node's users now rather than when its heartbeat runs out.
        ClusterEntry e;
        e.kind = ClusterEntry::Kind::NodeLost;
        e.node = m_log->Node();
        Append(std::move(e));
    }
    for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) {
        // Clients still waiting to log in get an answer before the close; those refused earlier
        // already had theirs.
        if (s->state() == ClientSession::State::Connected && !s->WasRefused())
            s->Send(SM::LoginRefused(407));
        s->Close();
    }
    if (m_sessions.empty()) {
        // Queued rather than called, so Finished is emitted after Shutdown has returned to its
        // caller.
        QTimer::singleShot(0, this, &ClassroomServer::Finish);
        return;
    }
    // Sessions that have not gone by themselves within the grace time are aborted, and Finish
    // follows on a later turn of the event loop even if some remain.
    QTimer::singleShot(m_options.shutdownGraceMs, this, [this] {
        for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) s->Abort();
        QTimer::singleShot(0, this, &ClassroomServer::Finish);
    });
}

void ClassroomServer::Finish() {
    // OnGone and the grace timer can both get here; when the last session leaves early, the
    // timer's later call returns without a second signal.
    if (!m_shuttingDown || m_finished) return;
    m_finished = true;
    emit Finished();
}
