// Logins: the checks of the connection (shutdown, blocks, version, reachability), then the
// password (LoginDesk); a login let through goes to the classroom.
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "core/protocol/ProtocolMessage.h"
#include "core/protocol/ServerMessages.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace SM = ServerMessages;

namespace {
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
    s->HoldWhileChecking();
    m_logins.Check(s, login.user, login.password);
}

void ClassroomServer::PasswordChecked(ClientSession* s, const Account& account, bool ok) {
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
