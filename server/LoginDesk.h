// The password check of account logins: every login waits its turn behind the failures of its
// account and address (LoginThrottle), and the hash is checked on a worker thread, so tens of
// milliseconds of hashing never hold up the relays. What it decides goes back to the server.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>

#include "server/AccountStore.h"
#include "server/LoginThrottle.h"

class ClientSession;
struct ServerOptions;

class LoginDesk : public QObject {
    Q_OBJECT
public:
    // `refused(session, code)`: no such account ([404]) or a blocked one ([402]); `checked(
    // session, account, ok)`: the password was checked, for a session still waiting.
    LoginDesk(const ServerOptions& options, AccountStore& store,
              std::function<void(ClientSession*, int)> refused,
              std::function<void(ClientSession*, const Account&, bool)> checked);
    ~LoginDesk() override;

    void Check(ClientSession* s, const std::string& user, const std::string& password);
    // Forgets old failures and lets through the logins whose wait is over.
    void Sweep();

private:
    struct Held {
        QPointer<ClientSession> session;
        LoginThrottle::Keys keys;
        std::string user, password;  // GBK; the password is never logged
        bool logged = false;
    };
    void Release();
    void CheckNow(const Held& h);
    void Checked(QPointer<ClientSession> s, const Account& account, const LoginThrottle::Keys& keys,
                 bool ok);

    const ServerOptions& m_options;
    AccountStore& m_store;
    std::function<void(ClientSession*, int)> m_refused;
    std::function<void(ClientSession*, const Account&, bool)> m_checked;
    LoginThrottle m_throttle;
    std::deque<Held> m_held;
    QTimer m_release;
    QThreadPool m_hashing;
};
