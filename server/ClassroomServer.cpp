// Connections, the dispatcher, login and logout of the classroom server.
#include "server/ClassroomServer.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryFile>
#include <algorithm>
#include <cctype>

#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

namespace {
QString Printable(const std::string& gbk) { return GbkCodec::Decode(gbk); }
}  // namespace

ClassroomServer::ClassroomServer(ServerOptions options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_throttle(m_options.loginDelayMs, m_options.loginDelayCapMs, m_options.loginForgetMs) {
    connect(&m_listener, &QTcpServer::newConnection, this, &ClassroomServer::Accept);
    connect(&m_sweep, &QTimer::timeout, this, &ClassroomServer::Sweep);
    m_releaseTimer.setSingleShot(true);
    connect(&m_releaseTimer, &QTimer::timeout, this, &ClassroomServer::ReleaseHeldLogins);
}

ClassroomServer::~ClassroomServer() {
    // No check may post its answer to a server that is gone.
    m_hashing.waitForDone();
    for (ClientSession* s : m_sessions) {
        m_local.erase(s->m_number);
        delete s;
    }
    for (const auto& [number, s] : m_local) delete s;
    for (const auto& [key, s] : m_remote) delete s;
}

bool ClassroomServer::Start(QString* error) {
    const QString dir = m_options.dataDir;
    if (!QDir().mkpath(dir) || !QDir().mkpath(dir + QStringLiteral("/records"))) {
        *error = QStringLiteral("cannot use the data folder %1").arg(dir);
        return false;
    }
    // A server that cannot write would confirm changes and relay lessons while keeping nothing.
    for (const QString& folder : {dir, dir + QStringLiteral("/records")}) {
        QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
        if (!probe.open()) {
            *error = QStringLiteral("cannot write to the folder %1: %2")
                         .arg(folder, probe.errorString());
            return false;
        }
    }
    QString dbError;
    const DatabaseAddress& database = m_options.database;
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
    m_blocks = std::make_unique<AddressBlocks>(m_store);
    const qint64 recordCap = qint64(m_options.recordCapKb) * 1024;
    // A cluster node stamps an event with the time the node that took it in appended it.
    std::function<QDateTime()> recordTime = m_options.now;
    if (Clustered()) recordTime = [this] { return RecordTime(); };
    // Nodes sharing a database write one record there; a server of its own keeps the files.
    m_record = database.IsPostgres()
                   ? std::make_unique<CourseRecordLog>(m_store, recordTime, recordCap)
                   : std::make_unique<CourseRecordLog>(dir + QStringLiteral("/records"), recordTime,
                                                       recordCap);
    m_openMask = (m_store.OpenMask().value_or(1) | 1) & 2047;
    m_listener.setMaxPendingConnections(1000);
    // A classroom filling up at the start of a lesson brings hundreds of connections at once.
    m_listener.setListenBacklogSize(1024);
    m_port = m_options.port;
    if (Clustered()) {
        connect(m_log.get(), &EventLog::Arrived, this, &ClassroomServer::Arrived);
        connect(m_log.get(), &EventLog::ReachableChanged, this, &ClassroomServer::Reachability);
        connect(&m_store, &AccountStore::ReachableChanged, this, &ClassroomServer::Reachability);
        connect(m_log.get(), &EventLog::NodeLost, this, [this](int node) {
            ClusterEntry e;
            e.kind = ClusterEntry::Kind::NodeLost;
            e.node = node;
            Append(std::move(e));
        });
        connect(m_log.get(), &EventLog::Restore, this, [this](const std::string& state) {
            if (!RestoreState(state)) m_restoreFailed = true;
        });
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
        ApplyArrived(-1);
        qInfo("node %d of the cluster", m_log->Node());
    }
    m_started = true;
    m_sweep.start(m_options.sweepMs);
    if (Clustered() && !Reachable()) {
        qWarning("%s", kNotAccepting);
        return true;
    }
    return Listen(error);
}

bool ClassroomServer::Listen(QString* error) {
    if (m_listener.listen(m_options.address, m_port)) {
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
        auto* s = new ClientSession(d, m_options.maxUnsentBytes, m_outbox, this);
        s->m_number = ++m_lastNumber;
        const auto fromSameAddress =
            std::count_if(m_sessions.begin(), m_sessions.end(),
                          [&](const ClientSession* o) { return o->Address() == s->Address(); });
        if (m_shuttingDown || static_cast<int>(m_sessions.size()) >= m_options.maxClients ||
            fromSameAddress >= m_options.maxPerAddress) {
            delete s;
            continue;
        }
        m_sessions.push_back(s);
        connect(s, &ClientSession::TextReceived, this, &ClassroomServer::Dispatch);
        connect(s, &ClientSession::Gone, this, &ClassroomServer::OnGone);
        connect(s, &ClientSession::Drained, this, &ClassroomServer::PumpRecord);
    }
}

void ClassroomServer::Dispatch(ClientSession* s, const std::string& text) {
    if (s->m_checking) {
        // In order once the login is through; a client cannot pile up more than a few.
        if (s->m_held.size() < 64) s->m_held.push_back(text);
        return;
    }
    const auto m = ProtocolMessage::Recognise(text);
    if (!m || s->m_state == ClientSession::State::Closing) return;
    if (s->m_state != ClientSession::State::LoggedIn) {
        if (m->Code() == MessageCode::Login && !s->m_refused && !s->m_checking)
            Login(s, *m);
        else if (m->Code() == MessageCode::Logout)
            s->Close();
        return;
    }
    if (!WithinBudget(s, m->Code())) return;
    if (Clustered()) {
        switch (m->Code()) {
            // Nothing but this connection's own state.
            case MessageCode::KeepAlive:
            // Stored here first; the stored result goes into the log.
            case MessageCode::SetRoomOpenStates:
            case MessageCode::SetTeacherPassword:
            case MessageCode::SetSystemMessage:
            case MessageCode::BlockPermanently:
            case MessageCode::LiftPermanentBlock:
                break;
            default:
                return AppendFor(s, ClusterEntry::Kind::Request, text);
        }
    }
    Handle(s, *m);
}

void ClassroomServer::Handle(ClientSession* s, const ProtocolMessage& m) {
    switch (m.Code()) {
        case MessageCode::Logout:
            Logout(s, m);
            break;
        case MessageCode::KeepAlive:
            // A client's own keep-alive is answered, so the client can time the round trip;
            // the answer to one of ours (or to our answer) is not, so the two never ping-pong.
            if (s->m_keepAliveOut) {
                s->m_keepAliveOut = false;
            } else {
                s->m_keepAliveOut = true;
                s->Send(SM::KeepAlive());
            }
            break;
        case MessageCode::PublicChat:
            PublicChat(s, m);
            break;
        case MessageCode::PrivateChat:
            PrivateChat(s, m);
            break;
        case MessageCode::PrivateRefused:
            RefusePrivate(s, m);
            break;
        case MessageCode::RollCallAnswer:
            AnswerRollCall(s);
            break;
        case MessageCode::WholeBoard:
        case MessageCode::LoadGame:
        case MessageCode::PlayMove:
        case MessageCode::StepBack:
        case MessageCode::StepForward:
        case MessageCode::GoToFirstMove:
        case MessageCode::GoToLastMove:
        case MessageCode::ClearBoard:
        case MessageCode::JumpToMove:
        case MessageCode::SetMark:
            BoardRequest(s, m);
            break;
        case MessageCode::EnterRoom:
            EnterRoom(s, m);
            break;
        case MessageCode::LeaveRoom:
            LeaveRoom(s, m);
            break;
        case MessageCode::StartLesson:
            if (m.Text().size() == 5) StartLesson(s);
            break;
        case MessageCode::AllowBoardUse:
            SetBoardPermission(s, m, true);
            break;
        case MessageCode::ForbidBoardUse:
            SetBoardPermission(s, m, false);
            break;
        case MessageCode::StartRollCall:
            if (m.Text().size() == 5) StartRollCall(s);
            break;
        case MessageCode::EndLesson:
            if (m.Text().size() == 5) EndLesson(s);
            break;
        case MessageCode::RemoveUser:
        case MessageCode::WarnUser:
            Moderate(s, m);
            break;
        case MessageCode::CourseRecord:
            SendRecord(s, m);
            break;
        case MessageCode::RefreshUserDatabase:
        case MessageCode::SetRoomOpenStates:
        case MessageCode::SetTeacherPassword:
        case MessageCode::SetSystemMessage:
            Administer(s, m);
            break;
        case MessageCode::BlockedAddresses:
        case MessageCode::BlockTemporarily:
        case MessageCode::LiftTemporaryBlock:
        case MessageCode::BlockPermanently:
        case MessageCode::LiftPermanentBlock:
            BlockRequest(s, m);
            break;
        default:
            break;
    }
}

bool ClassroomServer::IsGuestName(const std::string& name) const {
    if (name.size() < 5) return false;
    std::string head = name.substr(0, 5);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "guest";
}

std::string ClassroomServer::NextGuestName() {
    // Every number below the hint is taken, so a crowd of guests is named without a search.
    int n = m_guestHint;
    while (m_guestNumbers.count(n) || m_online.count("Guest" + std::to_string(n))) ++n;
    return "Guest" + std::to_string(n);
}

ClientSession* ClassroomServer::Online(const std::string& name) const {
    const auto it = m_online.find(name);
    return it == m_online.end() ? nullptr : it->second;
}

void ClassroomServer::Refuse(ClientSession* s, const std::string& answer) {
    s->Send(answer);
    // The client hangs up itself after showing the refusal; closing first would make it report a
    // broken link on top. It gets a grace period.
    s->m_refused = true;
    CloseAfterGrace(s);
}

void ClassroomServer::CloseAfterGrace(ClientSession* s) {
    QPointer<ClientSession> guard(s);
    QTimer::singleShot(m_options.refusedGraceMs, this, [guard] {
        if (guard) guard->Close();
    });
}

void ClassroomServer::Login(ClientSession* s, const ProtocolMessage& m) {
    const auto user = m.Brace();
    const auto password = m.Angle();
    if (!user || !password) return;
    if (m_shuttingDown) return Refuse(s, SM::LoginRefused(407));
    if (m_blocks->IsBlocked(s->Address())) return Refuse(s, SM::LoginRefused(401));
    if (m_options.minVersion > 0) {
        const size_t gt = FindDelimiter(m.Text(), '>');
        const std::string_view version = std::string_view(m.Text()).substr(gt + 1, 3);
        const bool digits =
            version.size() == 3 && std::all_of(version.begin(), version.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || TextToInt(version) < m_options.minVersion)
            return Refuse(s, SM::VersionTooOld(m_options.updaterText, m_options.minVersion));
    }
    if (Clustered() && !Reachable()) {
        // Without the log or the database the login could not be confirmed; the client comes
        // back through another node.
        s->Abort();
        return;
    }
    if (IsGuestName(*user)) {
        if (m_lesson.active) return Refuse(s, SM::LoginRefused(403));
        if (Clustered()) return AppendLogin(s, std::string(), 0);
        return AdmitGuest(s);
    } else {
        // Every account login waits its turn behind the failures of its account and address.
        const bool exists = m_store.Find(*user).has_value();
        s->m_checking = true;
        m_heldLogins.push_back(
            {s, {exists ? *user : std::string(), s->Address()}, *user, *password});
        ReleaseHeldLogins();
        return;
    }
}

void ClassroomServer::AdmitGuest(ClientSession* s) {
    const std::string name = NextGuestName();
    s->m_guestNumber = std::stoi(name.substr(5));
    m_guestNumbers.insert(s->m_guestNumber);
    while (m_guestNumbers.count(m_guestHint)) ++m_guestHint;
    Admit(s, name, 0);
}

void ClassroomServer::CheckLogin(const HeldLogin& h) {
    ClientSession* s = h.session;
    const auto account = m_store.Find(h.user);
    m_throttle.Begin(h.keys);
    if (!account) {
        m_throttle.Failed(h.keys, m_options.clockMs());
        s->m_checking = false;
        return Refuse(s, SM::LoginRefused(404));
    }
    if (account->blocked) {
        m_throttle.Abandoned(h.keys);
        s->m_checking = false;
        return Refuse(s, SM::LoginRefused(402));
    }
    const bool teacherShared = account->level == 4 && m_store.HasTeacherPassword();
    const auto hash = teacherShared ? m_store.TeacherHash() : m_store.StoredHash(h.user);
    QPointer<ClientSession> guard(s);
    const Account who = *account;
    const LoginThrottle::Keys keys = h.keys;
    if (!hash) return PasswordChecked(guard, who, keys, false);
    m_hashing.start([this, guard, who, keys, typed = h.password, hash = *hash] {
        const bool ok = hash.Matches(typed);
        QMetaObject::invokeMethod(
            this, [this, guard, who, keys, ok] { PasswordChecked(guard, who, keys, ok); },
            Qt::QueuedConnection);
    });
}

void ClassroomServer::ReleaseHeldLogins() {
    const qint64 now = m_options.clockMs();
    std::erase_if(m_heldLogins, [](const HeldLogin& h) {
        return !h.session || h.session->m_state != ClientSession::State::Connected;
    });
    // In the order they came; a released check holds back the next try of its keys.
    for (size_t i = 0; i < m_heldLogins.size();) {
        HeldLogin& waiting = m_heldLogins[i];
        if (!m_throttle.MayCheck(waiting.keys, now)) {
            if (!waiting.logged)
                qInfo("the login of %s from %s is held for %lld ms after %d failed tries",
                      qPrintable(Printable(waiting.user)), waiting.keys.address.c_str(),
                      static_cast<long long>(m_throttle.WaitMs(waiting.keys, now)),
                      m_throttle.Failures(waiting.keys));
            waiting.logged = true;
            ++i;
            continue;
        }
        const HeldLogin h = std::move(m_heldLogins[i]);
        m_heldLogins.erase(m_heldLogins.begin() + static_cast<long>(i));
        if (!h.session) continue;
        const int failures = m_throttle.Failures(h.keys);
        if (failures > 0)
            qInfo("checking the login of %s from %s after %d failed tries",
                  qPrintable(Printable(h.user)), h.keys.address.c_str(), failures);
        CheckLogin(h);
    }
    qint64 next = -1;
    for (const HeldLogin& h : m_heldLogins) {
        const qint64 wait = m_throttle.WaitMs(h.keys, now);
        if (wait > 0 && (next < 0 || wait < next)) next = wait;
    }
    if (next > 0) m_releaseTimer.start(static_cast<int>(std::min<qint64>(next, 1 << 30)));
}

void ClassroomServer::PasswordChecked(QPointer<ClientSession> s, const Account& account,
                                      const LoginThrottle::Keys& keys, bool ok) {
    // Counted even when the client has hung up meanwhile: the guess was made.
    if (ok) {
        m_throttle.Succeeded(keys);
    } else {
        m_throttle.Failed(keys, m_options.clockMs());
        qInfo(
            "refused login of %s from %s: wrong password (%d failed tries, the next one waits "
            "%lld ms)",
            qPrintable(Printable(account.name)), keys.address.c_str(), m_throttle.Failures(keys),
            static_cast<long long>(m_throttle.WaitMs(keys, m_options.clockMs())));
    }
    QTimer::singleShot(0, this, &ClassroomServer::ReleaseHeldLogins);
    if (!s || s->m_state != ClientSession::State::Connected) return;
    if (m_shuttingDown || !ok) {
        s->m_checking = false;
        s->m_held.clear();
        return Refuse(s, SM::LoginRefused(m_shuttingDown ? 407 : 400));
    }
    // In a cluster the session goes on holding what it sends until its login applies.
    if (Clustered()) return AppendLogin(s, account.name, account.level);
    s->m_checking = false;
    const std::vector<std::string> held = std::move(s->m_held);
    s->m_held.clear();
    AdmitAccount(s, account.name, account.level);
    Replay(s, held);
}

void ClassroomServer::AdmitAccount(ClientSession* s, const std::string& name, int level) {
    if (ClientSession* old = Online(name)) {
        // The newer login wins; the older client is told and leaves by itself.
        old->Send(SM::LoggedInElsewhere());
        Detach(old, false, false);
        old->m_refused = true;
        CloseAfterGrace(old);
    }
    Admit(s, name, level);
}

void ClassroomServer::Replay(ClientSession* s, const std::vector<std::string>& held) {
    QPointer<ClientSession> guard(s);
    for (const std::string& text : held) {
        if (!guard || s->m_state != ClientSession::State::LoggedIn) break;
        Dispatch(s, text);
    }
}

void ClassroomServer::Admit(ClientSession* s, const std::string& name, int level) {
    s->m_state = ClientSession::State::LoggedIn;
    s->m_name = name;
    s->m_level = level;
    const size_t head = RoomCodeText(211, 0).size();
    s->m_presence[0] = SM::PresentInRoom(0, name, level, "-").substr(head);
    s->m_presence[1] = SM::PresentInRoom(0, name, level, s->Address()).substr(head);
    m_online[name] = s;
    if (!s->IsRemote()) StartBudget(s);
    qInfo("login %s (level %d) from %s", qPrintable(Printable(name)), level, s->Address().c_str());
    const std::string own = s->m_guestNumber ? SM::LoggedInAs(name, level, OriginFor(s, s))
                                             : SM::UserOnline(name, level, OriginFor(s, s));
    s->Send(own);
    s->Send(SM::OpenRooms(m_openMask));
    const QByteArray plain = ClientSession::Frame(SM::UserOnline(name, level, "-"));
    const QByteArray withOrigin = ClientSession::Frame(SM::UserOnline(name, level, s->Address()));
    for (ClientSession* o : m_sessions)
        if (o != s && o->m_state == ClientSession::State::LoggedIn)
            o->SendFrame(SeesOrigins(o) ? withOrigin : plain);
}

void ClassroomServer::Logout(ClientSession* s, const ProtocolMessage& m) {
    if (m.Brace() != s->m_name) return;
    Detach(s, false, true);
    s->Close();
}

void ClassroomServer::Detach(ClientSession* s, bool dropped, bool announceLeave) {
    DetachAll({s}, dropped, announceLeave);
}

void ClassroomServer::DetachAll(const std::vector<ClientSession*>& sessions, bool dropped,
                                bool announceLeave) {
    std::vector<ClientSession*> gone;
    gone.reserve(sessions.size());
    for (ClientSession* s : sessions) {
        if (s->m_state != ClientSession::State::LoggedIn &&
            s->m_state != ClientSession::State::Closing)
            continue;
        if (Online(s->m_name) != s) continue;
        qInfo("%s %s", dropped ? "dropped" : "logout", qPrintable(Printable(s->m_name)));
        gone.push_back(s);
    }
    for (int room = 0; room <= kMaxRoom; ++room) {
        // What the room hears of them, in their order, goes to each member as one piece: a
        // node lost takes thousands out at once.
        QByteArray heard;
        std::vector<ClientSession*> left;
        for (ClientSession* s : gone) {
            if (!s->m_rooms[room]) continue;
            s->m_rooms[room] = false;
            left.push_back(s);
            if (dropped)
                heard += ClientSession::Frame(SM::ConnectionDropped(s->m_name, s->m_level));
            heard += ClientSession::Frame(SM::LeftRoom(room, s->m_name, s->m_level));
        }
        if (left.empty()) continue;
        std::erase_if(m_rooms[room].members,
                      [room](const ClientSession* m) { return !m->m_rooms[room]; });
        if (room == 0)
            for (ClientSession* s : left) Absent(s);
        for (ClientSession* m : m_rooms[room].members) m->SendFrame(heard);
    }
    for (ClientSession* s : gone) {
        m_online.erase(s->m_name);
        if (s->m_guestNumber) {
            m_guestNumbers.erase(s->m_guestNumber);
            m_guestHint = std::min(m_guestHint, s->m_guestNumber);
        }
        if (announceLeave) ToEveryone(SM::UserLeft(s->m_name), s);
        s->m_state = ClientSession::State::Closing;
    }
}

void ClassroomServer::OnGone(ClientSession* s) {
    if (Clustered()) {
        std::erase(m_sessions, s);
        m_budgets.erase(s);
        // A session the cluster knows of stays, without its socket, until its end applies.
        if (m_local.count(s->m_number))
            AppendFor(s, ClusterEntry::Kind::Gone);
        else
            s->deleteLater();
        if (m_shuttingDown && m_sessions.empty()) Finish();
        return;
    }
    if (s->m_state == ClientSession::State::LoggedIn ||
        (s->m_state == ClientSession::State::Closing && Online(s->m_name) == s &&
         !s->m_name.empty()))
        Detach(s, true, false);
    std::erase(m_sessions, s);
    m_budgets.erase(s);
    s->deleteLater();
    if (m_shuttingDown && m_sessions.empty()) Finish();
}

void ClassroomServer::Sweep() {
    m_throttle.Forget(m_options.clockMs());
    ReleaseHeldLogins();
    for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) {
        const qint64 silent = s->Silence();
        if (s->m_state != ClientSession::State::LoggedIn) {
            if (s->Age() >= m_options.loginTimeoutMs) s->Abort();
        } else if (silent >= m_options.dropAfterMs) {
            s->Abort();
        } else if (silent >= m_options.probeAfterMs && !s->m_probed) {
            s->m_probed = true;
            s->m_keepAliveOut = true;
            s->Send(SM::KeepAlive());
        }
    }
}

void ClassroomServer::Shutdown() {
    if (m_shuttingDown) return;
    m_shuttingDown = true;
    m_listener.close();
    m_sweep.stop();
    if (Clustered() && m_log->Node() != 0) {
        // The others drop this node's users now rather than when its heartbeat runs out.
        ClusterEntry e;
        e.kind = ClusterEntry::Kind::NodeLost;
        e.node = m_log->Node();
        Append(std::move(e));
    }
    for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) {
        if (s->m_state == ClientSession::State::Connected && !s->m_refused)
            s->Send(SM::LoginRefused(407));
        s->Close();
    }
    if (m_sessions.empty()) {
        QTimer::singleShot(0, this, &ClassroomServer::Finish);
        return;
    }
    QTimer::singleShot(m_options.shutdownGraceMs, this, [this] {
        for (ClientSession* s : std::vector<ClientSession*>(m_sessions)) s->Abort();
        QTimer::singleShot(0, this, &ClassroomServer::Finish);
    });
}

void ClassroomServer::Finish() {
    if (!m_shuttingDown || m_finished) return;
    m_finished = true;
    emit Finished();
}

bool ClassroomServer::SeesOrigins(const ClientSession* to) { return to->m_level >= 4; }

std::string ClassroomServer::OriginFor(const ClientSession* about, const ClientSession* to) const {
    return SeesOrigins(to) ? about->Address() : std::string("-");
}

void ClassroomServer::ToRoom(int room, const std::string& text) {
    const QByteArray frame = ClientSession::Frame(text);
    for (ClientSession* m : m_rooms[room].members) m->SendFrame(frame);
}

void ClassroomServer::ToEveryone(const std::string& text, const ClientSession* except) {
    const QByteArray frame = ClientSession::Frame(text);
    for (ClientSession* o : m_sessions)
        if (o != except && o->m_state == ClientSession::State::LoggedIn) o->SendFrame(frame);
}
