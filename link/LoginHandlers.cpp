// Handlers of the login answers: keep-alive probe, login confirmed, refused, logged in elsewhere,
// client too old.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "link/LoginCommand.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "platform/io/GbkCodec.h"

QString LoginTexts::RefusalText(MessageCode code, const QString& userName) {
    switch (code) {
        case MessageCode::WrongPassword:
            return kWrongPassword;
        case MessageCode::AddressBlocked:
            return kAddressBlocked;
        case MessageCode::AccountBlocked:
            return kAccountBlockedBefore + userName + kAccountBlockedAfter;
        case MessageCode::NoGuestsInLesson:
            return kNoGuestsInLesson;
        case MessageCode::NoSuchAccount:
            return kNoSuchAccount;
        case MessageCode::ServerStopping:
            return kServerStopping;
        default:
            return {};
    }
}

namespace {

// Counts the box of an ended session while it is open.
class SessionEnding {
public:
    explicit SessionEnding(int& count) : m_count(count) { ++m_count; }
    ~SessionEnding() { --m_count; }
    SessionEnding(const SessionEnding&) = delete;
    SessionEnding& operator=(const SessionEnding&) = delete;

private:
    int& m_count;
};

PromptAnswer Ask(AppState& app, DocumentHost* host, const QString& text, PromptButtons buttons) {
    if (!app.platform.prompter) return PromptAnswer::No;
    return app.platform.prompter->ShowMessage(host ? host->Window() : nullptr, text, kBoxCaption,
                                              PromptIcon::Warning, buttons);
}

}  // namespace

void CLectornDoc::OnKeepAliveProbe() {
    m_keeper->KeepAliveArrived();
    SendText(ToServer::KeepAlive());
}

void CLectornDoc::OnUserOnline(const FromServer::UserOnline& m) {
    if (!m_state.IsOwnName(m.name)) {
        OnOtherUserOnline(m);
        return;
    }
    ConfirmLogin(m, false);
}

// The [006] name is the server's choice (a guest may get a name of its own).
void CLectornDoc::OnLoginConfirmed(const FromServer::UserOnline& m) { ConfirmLogin(m, true); }

void CLectornDoc::ConfirmLogin(const FromServer::UserOnline& m, bool takeName) {
    // Coming back by itself leaves the user on the tab in front; a login by hand goes to the
    // classroom, as the first login does.
    const bool byHand = m_keeper->GetPhase() != Reconnector::Phase::Trying;
    const std::string& name = takeName ? m.name : m_state.UserName();
    m_app.titleText = LoginTexts::kOnlineTitle.arg(GbkCodec::Decode(name));
    if (takeName) {
        m_state.ConfirmLogin(m.name, UserLevel::FromDigit(m.level));
    } else {
        m_state.ConfirmLogin(UserLevel::FromDigit(m.level));
    }
    m_keeper->LoginConfirmed();
    const bool reentered = EnterOpenRoomsAgain();
    if ((!reentered || byHand) && m_host) m_host->EnterClassroom();
}

bool CLectornDoc::EnterOpenRoomsAgain() {
    bool any = false;
    for (int room = 0; room < ClientState::kRooms; ++room) {
        RoomState* state = m_state.Room(room);
        if (!state) continue;
        any = true;
        // The server lists the room's people afresh; whoever left meanwhile must not stay.
        state->Open();
        if (room >= 1)
            state->SetMayUseBoard(m_state.RoomOpen(room) || m_state.Level().IsRegistered());
        SendText(ToServer::EnterRoom(room));
        m_boardRefreshPending[static_cast<std::size_t>(room)] = true;
        SendText(ToServer::RequestBoard(room));
    }
    return any;
}

void CLectornDoc::OnLoggedInElsewhere() {
    m_keeper->SessionEnded(SessionEnd::LoggedInElsewhere);
    const SessionEnding ending(m_sessionEnding);
    Ask(m_app, m_host,
        LoginTexts::kElsewhereBefore + GbkCodec::Decode(m_state.UserName()) +
            LoginTexts::kElsewhereAfter,
        PromptButtons::Ok);
    // The box ran a loop of its own: the lobby is looked up again.
    LeaveClassroom();
}

void CLectornDoc::OnLoginRefused(MessageCode code) {
    const QString text = LoginTexts::RefusalText(code, GbkCodec::Decode(m_state.UserName()));
    if (text.isEmpty()) return;
    // A refused login ends the attempts to come back, whoever started it.
    const bool automatic = m_keeper->GetPhase() == Reconnector::Phase::Trying;
    m_keeper->SessionEnded(SessionEnd::Refused);
    {
        const SessionEnding ending(m_sessionEnding);
        Ask(m_app, m_host, text, PromptButtons::Ok);
    }
    ResetConnection(false);
    // The login dialog again, so that the user can mend what was refused or cancel: after a
    // login of its own with what was typed, after coming back by itself with the server and
    // the name (a teacher whose password has changed types the new one).
    const bool password = code == MessageCode::WrongPassword;
    const LoginStart start = automatic ? (password ? LoginStart::AfterAutomatic : LoginStart::Fresh)
                                       : (password ? LoginStart::PasswordRefused
                                                   : LoginStart::AsTyped);
    if (m_host) m_host->StartLogin(start);
}

void CLectornDoc::OnClientTooOld(const FromServer::ClientTooOld& m) {
    QFile ini(m_app.appFolder + LoginTexts::kUpdateIni);
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    const std::string bytes = m.updaterText + "\r\n";
    const bool written = ini.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    ini.close();
    if (!written) return;
    m_keeper->SessionEnded(SessionEnd::Refused);
    ResetConnection(false);

    const QString versionText = QString::asprintf("%.1f", m.version / 10.0);
    if (Ask(m_app, m_host, LoginTexts::kUpdateQuestion.arg(versionText), PromptButtons::YesNo) !=
        PromptAnswer::Yes)
        return;

    // Only the updater beside our own executable: a name looked up on the search path (or in
    // the working folder) could start any program of that name. A relative folder would resolve
    // against the working folder, so it counts as no updater.
    const QString& folder = m_app.executableFolder;
    const bool absolute = !folder.isEmpty() && QDir::isAbsolutePath(folder);
    const QString updater =
        absolute ? QDir(folder).filePath(LoginTexts::kUpdaterProgram) : LoginTexts::kUpdaterProgram;
    const QString shown = QDir::toNativeSeparators(updater);
    if (!absolute || !QFileInfo(updater).isFile()) {
        Ask(m_app, m_host, LoginTexts::kUpdaterMissing.arg(shown), PromptButtons::Ok);
        return;
    }
    if (!m_app.platform.shell ||
        !m_app.platform.shell->StartProgram(updater, {}, m_app.appFolder)) {
        Ask(m_app, m_host, LoginTexts::kUpdaterFailed.arg(shown), PromptButtons::Ok);
        return;
    }
    // The updater needs the client gone; the settings are still written on the way out.
    if (m_app.endClient)
        m_app.endClient();
    else
        QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); });
}
