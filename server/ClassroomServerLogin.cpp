// Logins: the checks of the connection (shutdown, blocks, version, reachability), the throttle
// of failed tries and the password check on a worker thread; a login let through goes to the
// classroom.
#include <QPointer>
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

namespace {
QString Printable(const std::string& gbk) { return GbkCodec::Decode(gbk); }

bool IsGuestName(const std::string& name) {
    if (name.size() < 5) return false;
    std::string head = name.substr(0, 5);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head == "guest";
}
}  // namespace

bool ClassroomServer::Blocked(const std::string& address) {
    return m_classroom.TemporarilyBlocked(address) || m_store.BlockedPermanently(address);
}

void ClassroomServer::Login(ClientSession* s, const ProtocolMessage& m) {
    const auto request = FromClient::Decode(m);
    if (!request) return;
    const auto& login = std::get<FromClient::Login>(*request);
    if (m_shuttingDown) return Refuse(s, SM::LoginRefused(407));
    if (Blocked(s->Address())) return Refuse(s, SM::LoginRefused(401));
    if (m_options.minVersion > 0) {
        const std::string& version = login.version;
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
    if (IsGuestName(login.user)) {
        if (m_classroom.LessonActive()) return Refuse(s, SM::LoginRefused(403));
        return SubmitLogin(s, std::string(), 0);
    }
    // Every account login waits its turn behind the failures of its account and address.
    const bool exists = m_store.Find(login.user).has_value();
    s->HoldWhileChecking();
    m_heldLogins.push_back(
        {s, {exists ? login.user : std::string(), s->Address()}, login.user, login.password});
    ReleaseHeldLogins();
}

void ClassroomServer::CheckLogin(const HeldLogin& h) {
    ClientSession* s = h.session;
    const auto account = m_store.Find(h.user);
    m_throttle.Begin(h.keys);
    if (!account) {
        m_throttle.Failed(h.keys, m_options.clockMs());
        s->EndChecking();
        return Refuse(s, SM::LoginRefused(404));
    }
    if (account->blocked) {
        m_throttle.Abandoned(h.keys);
        s->EndChecking();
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
        return !h.session || h.session->state() != ClientSession::State::Connected;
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
    if (!s || s->state() != ClientSession::State::Connected) return;
    if (m_shuttingDown || !ok) {
        s->EndChecking();
        return Refuse(s, SM::LoginRefused(m_shuttingDown ? 407 : 400));
    }
    SubmitLogin(s, account.name, account.level);
}

void ClassroomServer::SubmitLogin(ClientSession* s, const std::string& name, int level) {
    // Held, with what it sends meanwhile, until the login applies.
    s->HoldWhileChecking();
    s->Joined();
    ClusterEntry e;
    e.kind = ClusterEntry::Kind::Login;
    e.session = s->Number();
    e.text = name;
    e.id = name.empty();  // a guest, named when the login applies
    e.level = level;
    e.address = s->Address();
    Submit(std::move(e));
}

void ClassroomServer::Refuse(ClientSession* s, const std::string& answer) {
    s->Send(answer);
    // The client hangs up itself after showing the refusal; closing first would make it report a
    // broken link on top. It gets a grace period.
    s->Refused();
    CloseAfterGrace(s);
}

void ClassroomServer::CloseAfterGrace(ClientSession* s) {
    QPointer<ClientSession> guard(s);
    QTimer::singleShot(m_options.refusedGraceMs, this, [guard] {
        if (guard) guard->Close();
    });
}
