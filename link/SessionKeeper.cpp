// Coming back after a broken link, on the clock of the platform.
#include "link/SessionKeeper.h"

#include <QDateTime>
#include <random>

#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "platform/Clock.h"

// Carries a session over a broken link, with one timer tick driving the policy through its phases.
// LinkBroken schedules a try, a tick or ReconnectNow starts it, and StartAttempt connects and
// sends the remembered login. The attempt then stays open until LoginConfirmed or SessionEnded
// reports the outcome, or AttemptFailed gives it up and reports another broken link to the policy.
// m_lastEnd keeps why the session ended, which decides whether ReconnectNow may resume it.
SessionKeeper::SessionKeeper(CLectornDoc& doc, QObject* parent) : QObject(parent), m_doc(doc) {
    // The engine sits behind a shared pointer, so the lambda need not be mutable and copies of
    // m_draw continue one sequence.
    m_draw = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
    };
    m_tick.setInterval(kTickPeriodMs);
    connect(&m_tick, &QTimer::timeout, this, &SessionKeeper::OnTick);
}

std::int64_t SessionKeeper::NowMs() const {
    const Clock* clock = m_doc.App().platform.clock;
    return clock ? clock->Now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void SessionKeeper::LoginConfirmed() {
    m_lastEnd.reset();
    m_policy.LoggedIn();
    m_keepAlive.Reset();
    // Keeps watching the keep-alive's answers while connected.
    m_tick.start();
    emit Changed();
}

bool SessionKeeper::LinkBroken() {
    m_lastEnd = SessionEnd::LinkBroken;
    if (!HasLogin() || !m_policy.SessionEnded(SessionEnd::LinkBroken, NowMs(), m_draw())) {
        m_tick.stop();
        emit Changed();
        return false;
    }
    // Nothing reaches a broken link: no logout is sent, the socket goes, the pages stay.
    m_doc.Link().Release();
    // With the socket already released, Disconnect skips its logout branch and just clears the
    // login state and title.
    m_doc.Disconnect();
    m_tick.start();
    emit Changed();
    return true;
}

void SessionKeeper::SessionEnded(SessionEnd end) {
    m_lastEnd = end;
    m_policy.SessionEnded(end, NowMs(), m_draw());
    m_keepAlive.Reset();
    m_tick.stop();
    emit Changed();
}

void SessionKeeper::KeepAliveSent() { m_keepAlive.Sent(NowMs()); }

void SessionKeeper::KeepAliveArrived() {
    const auto before = m_keepAlive.LastRoundTripMs();
    m_keepAlive.Arrived(NowMs());
    // Two equal round trips in a row emit nothing, since listeners would show the same value.
    if (m_keepAlive.LastRoundTripMs() != before) emit Changed();
}

void SessionKeeper::Stop() {
    if (!m_policy.Active()) return;
    SessionEnded(SessionEnd::Stopped);
    m_doc.ResetConnection(false);
}

bool SessionKeeper::ReconnectNow() {
    if (m_policy.GetPhase() == Reconnector::Phase::Trying) return true;
    // A confirmed login empties m_lastEnd, so this is false while connected, as it is after a
    // refusal.
    const bool resumable = m_lastEnd == SessionEnd::LinkBroken || m_lastEnd == SessionEnd::Stopped;
    if (!HasLogin() || !resumable || !m_policy.TryNow()) return false;
    m_tick.start();
    StartAttempt();
    return true;
}

void SessionKeeper::OnTick() {
    const std::int64_t now = NowMs();
    switch (m_policy.GetPhase()) {
        case Reconnector::Phase::Connected:
            if (m_keepAlive.Unanswered(now, kKeepAliveAnswerMs)) LinkBroken();
            return;
        case Reconnector::Phase::Waiting:
            if (m_policy.Tick(now))
                StartAttempt();
            else
                emit Changed();  // the countdown
            return;
        case Reconnector::Phase::Trying:
            // An attempt started at 100000 ms is given up by the first tick at or after 115000 ms,
            // even if the connection is up but the login unanswered.
            if (now - m_attemptStartedMs >= kAttemptLimitMs) AttemptFailed();
            return;
        case Reconnector::Phase::Offline:
            m_tick.stop();
            return;
    }
}

void SessionKeeper::StartAttempt() {
    m_attemptStartedMs = NowMs();
    emit Changed();
    const Login login = m_login;
    m_doc.ConnectToServer(
        login.host, login.port,
        [this, login](bool connected) {
            if (!connected) {
                AttemptFailed();
                return;
            }
            m_doc.State().SetUserName(login.user);
            m_doc.SendText(ToServer::Login(login.user, login.password, login.version));
        },
        false);
}

void SessionKeeper::AttemptFailed() {
    // A late failure, after a stop or a confirmed login, must not release the link or schedule
    // another try.
    if (m_policy.GetPhase() != Reconnector::Phase::Trying) return;
    m_doc.Link().Release();
    m_policy.SessionEnded(SessionEnd::LinkBroken, NowMs(), m_draw());
    emit Changed();
}
