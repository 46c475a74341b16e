// Keeps the session going: after a broken link it logs in again by itself with the name and
// password of this run, after growing pauses, until a login is confirmed, refused or the user
// stops it; it also times the keep-alive's round trip and notices a server that stops answering.
// The rooms are re-entered by the login confirmation (the document's part).
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/protocol/Reconnect.h"

class CLectornDoc;

class SessionKeeper : public QObject {
    Q_OBJECT
public:
    // The tick that starts due attempts and counts the seconds down.
    static constexpr int kTickPeriodMs = 1000;
    // An attempt that has no confirmed login by then is given up and the next one scheduled.
    static constexpr int kAttemptLimitMs = 15000;
    // A server that answers keep-alives is taken as gone when one stays unanswered this long.
    static constexpr int kKeepAliveAnswerMs = 30000;

    explicit SessionKeeper(CLectornDoc& doc, QObject* parent = nullptr);

    // What the login command sent, so an attempt can send it again. Memory only, for this run.
    struct Login {
        QString host;
        int port = 0;
        std::string user;  // GBK, as typed ("Guest" for a guest, whatever name the server gave)
        std::string password;
        std::string version;
    };
    void RememberLogin(Login login) { m_login = std::move(login); }
    bool HasLogin() const { return !m_login.user.empty(); }

    Reconnector::Phase GetPhase() const { return m_policy.GetPhase(); }
    bool Reconnecting() const { return m_policy.Active(); }
    int Attempt() const { return m_policy.Attempt(); }
    int SecondsUntilTry() const { return m_policy.SecondsUntilTry(NowMs()); }
    std::optional<std::int64_t> LastRoundTripMs() const { return m_keepAlive.LastRoundTripMs(); }

    // The document's reports.
    void LoginConfirmed();
    // A broken link: true when an attempt is scheduled (no prompt then).
    bool LinkBroken();
    // Any other end of the session; ends the attempts.
    void SessionEnded(SessionEnd end);
    void KeepAliveSent();
    void KeepAliveArrived();

    // "断开": no more attempts; the link is let go.
    void Stop();
    // The user asks to come back now ("重新连接"): a waiting attempt starts at once, and after a
    // stop or an attempt given up a first one starts with the login of this run. False, with
    // nothing done, when there is nothing this login could come back with (never logged in, or
    // the server refused it): the login dialog is what is needed then.
    bool ReconnectNow();
    // The server refused the last login, whoever sent it.
    bool LastLoginRefused() const { return m_lastEnd == SessionEnd::Refused; }
    // The timer's tick; tests call it after moving the clock.
    void OnTick();
    const QTimer& TickTimer() const { return m_tick; }
    // Tests fix the jitter's draw; values in [0, 1).
    void SetDraw(std::function<double()> draw) { m_draw = std::move(draw); }

signals:
    // Phase, attempt, countdown or round trip changed.
    void Changed();

private:
    std::int64_t NowMs() const;
    void StartAttempt();
    void AttemptFailed();

    CLectornDoc& m_doc;
    Reconnector m_policy;
    KeepAliveWatch m_keepAlive;
    Login m_login;
    QTimer m_tick;
    std::int64_t m_attemptStartedMs = 0;
    std::optional<SessionEnd> m_lastEnd;
    std::function<double()> m_draw;
};
