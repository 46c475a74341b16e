// Account logins in the order they came, each behind the failures of its keys.
#include "server/LoginDesk.h"

#include "platform/io/GbkCodec.h"
#include "server/ClientSession.h"
#include "server/ServerOptions.h"

namespace {
// Holds each login until the throttle allows a check of its account and address, then hashes the
// password on a pool thread. Check queues a login and Release walks the queue; what it lets
// through goes to CheckNow, which refuses it outright or has its password checked, and the outcome
// ends in Checked on the desk's own thread. Release runs again after Checked, from the timer and
// from Sweep. The worker touches neither the queue nor the throttle.
QString Printable(const std::string& gbk) { return GbkCodec::Decode(gbk); }
}  // namespace

LoginDesk::LoginDesk(const ServerOptions& options, AccountStore& store,
                     std::function<void(ClientSession*, int)> refused,
                     std::function<void(ClientSession*, const Account&, bool)> checked)
    : m_options(options),
      m_store(store),
      m_refused(std::move(refused)),
      m_checked(std::move(checked)),
      m_throttle(options.loginDelayMs, options.loginDelayCapMs, options.loginForgetMs) {
    m_release.setSingleShot(true);
    connect(&m_release, &QTimer::timeout, this, &LoginDesk::Release);
}

// No check may post its answer to a desk that is gone.
LoginDesk::~LoginDesk() { m_hashing.waitForDone(); }

void LoginDesk::Check(ClientSession* s, const std::string& user, const std::string& password) {
    const bool exists = m_store.Find(user).has_value();
    // A name without an account leaves the account key empty, so invented names get no keys of
    // their own.
    m_held.push_back({s, {exists ? user : std::string(), s->Address()}, user, password});
    Release();
}

void LoginDesk::Sweep() {
    m_throttle.Forget(m_options.clockMs());
    Release();
}

void LoginDesk::Release() {
    const qint64 now = m_options.clockMs();
    std::erase_if(m_held, [](const Held& h) {
        return !h.session || h.session->state() != ClientSession::State::Connected;
    });
    // In the order they came; a released check holds back the next try of its keys.
    for (size_t i = 0; i < m_held.size();) {
        Held& waiting = m_held[i];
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
        // Moved out first, because the erase ends the reference `waiting`. The index stays, as the
        // next login slides into this place.
        const Held h = std::move(m_held[i]);
        m_held.erase(m_held.begin() + static_cast<long>(i));
        if (!h.session) continue;
        const int failures = m_throttle.Failures(h.keys);
        if (failures > 0)
            qInfo("checking the login of %s from %s after %d failed tries",
                  qPrintable(Printable(h.user)), h.keys.address.c_str(), failures);
        CheckNow(h);
    }
    qint64 next = -1;
    for (const Held& h : m_held) {
        const qint64 wait = m_throttle.WaitMs(h.keys, now);
        // A wait of 0 means only a running check holds the login, and Checked calls Release again
        // when that ends. With waits of 0, 800 and 300 the timer is set to 300.
        if (wait > 0 && (next < 0 || wait < next)) next = wait;
    }
    if (next > 0) m_release.start(static_cast<int>(std::min<qint64>(next, 1 << 30)));
}

void LoginDesk::CheckNow(const Held& h) {
    ClientSession* s = h.session;
    const auto account = m_store.Find(h.user);
    // From here each path must end the check once: Failed or Abandoned below, or Failed or
    // Succeeded in Checked.
    m_throttle.Begin(h.keys);
    if (!account) {
        m_throttle.Failed(h.keys, m_options.clockMs());
        return m_refused(s, 404);
    }
    if (account->blocked) {
        // No password was tested, so this ends as neither a success nor a failure.
        m_throttle.Abandoned(h.keys);
        return m_refused(s, 402);
    }
    // With a teacher password set, level 4 accounts are checked against that shared hash and not
    // their own.
    const bool teacherShared = account->level == 4 && m_store.HasTeacherPassword();
    const auto hash = teacherShared ? m_store.TeacherHash() : m_store.StoredHash(h.user);
    QPointer<ClientSession> guard(s);
    const Account who = *account;
    const LoginThrottle::Keys keys = h.keys;
    if (!hash) return Checked(guard, who, keys, false);
    // The lambda holds copies, since `h` is gone once Release moves on.
    m_hashing.start([this, guard, who, keys, typed = h.password, hash = *hash] {
        const bool ok = hash.Matches(typed);
        QMetaObject::invokeMethod(
            this, [this, guard, who, keys, ok] { Checked(guard, who, keys, ok); },
            Qt::QueuedConnection);
    });
}

void LoginDesk::Checked(QPointer<ClientSession> s, const Account& account,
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
    // Queued, not called: without a stored hash Checked runs inside Release's own loop, which a
    // direct call would enter again while it walks m_held.
    QTimer::singleShot(0, this, &LoginDesk::Release);
    if (!s || s->state() != ClientSession::State::Connected) return;
    m_checked(s, account, ok);
}
