// The server link on QTcpSocket. Bytes are drained into the frame reader as they come; frames
// are dispatched from a queued call, all that have arrived in one event-loop turn, never inside
// readyRead.
#include "link/ServerLink.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "platform/ApplicationName.h"
#include "platform/Platform.h"
#include "platform/Prompter.h"

const QString ServerLink::kCannotCreateText = QStringLiteral("无法建立网络连接！");
const QString ServerLink::kConnectFailedText = QStringLiteral("服务器连接失败，是否重试？");
const QString ServerLink::kLinkBrokenText = QStringLiteral("与服务器的连接已中断。是否重连？");

QString ServerLink::ConnectFailedText(const QString& host, int port) {
    // Which address failed tells a typing error from a server that is down.
    return kConnectFailedText + QStringLiteral("\n\n服务器地址：%1:%2").arg(host).arg(port);
}

ServerLink::ServerLink(ServerLinkOwner& owner, const Platform& platform, QObject* parent)
    : QObject(parent), m_owner(owner), m_platform(platform) {}

ServerLink::~ServerLink() {
    if (m_socket) m_socket->disconnect(this);
}

void ServerLink::ConnectToServer(const QString& host, int port, std::function<void(bool)> done,
                                 bool ask) {
    // A Broken (or still open) socket goes before its replacement is made.
    Release();
    m_host = host;
    m_port = port;
    m_askOnFailure = ask;
    m_connectDone = std::move(done);
    m_socket = new QTcpSocket(this);
    ++m_generation;
    m_state = State::Connecting;
    const std::uint64_t generation = m_generation;
    connect(m_socket, &QTcpSocket::connected, this, &ServerLink::OnConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerLink::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerLink::OnPeerClosed);
    // Queued: Qt may report an error from inside connectToHost or write, and a prompt must
    // not run there.
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this, generation](QAbstractSocket::SocketError) {
                QMetaObject::invokeMethod(
                    this, [this, generation] { OnSocketError(generation); }, Qt::QueuedConnection);
            });
    StartConnect();
}

void ServerLink::StartConnect() {
    if (!m_localAddress.isEmpty()) m_socket->bind(QHostAddress(m_localAddress));
    // A dotted address is used as it is; anything else is looked up as a host name.
    m_socket->connectToHost(m_host, static_cast<quint16>(m_port));
}

void ServerLink::OnConnected() {
    if (m_state != State::Connecting) return;
    m_state = State::Up;
    auto done = std::move(m_connectDone);
    m_connectDone = nullptr;
    if (done) done(true);
}

void ServerLink::OnSocketError(std::uint64_t generation) {
    if (generation != m_generation || !m_socket) return;
    if (m_state != State::Connecting) {
        OnPeerClosed();
        return;
    }
    if (m_promptedGeneration == generation) return;  // a second report of the same failure
    const auto error = m_socket->error();
    m_socket->abort();
    bool retry = false;
    if (!m_askOnFailure) {
        auto done = std::move(m_connectDone);
        m_connectDone = nullptr;
        Release();
        if (done) done(false);
        return;
    }
    // Only this socket's reports are held back: a connect started while the box is open gets
    // its own answer.
    m_promptedGeneration = generation;
    if (error == QAbstractSocket::SocketResourceError ||
        error == QAbstractSocket::UnsupportedSocketOperationError) {
        if (m_platform.prompter)
            m_platform.prompter->ShowMessage(m_owner.PromptParent(), kCannotCreateText, kBoxCaption,
                                             PromptIcon::Warning, PromptButtons::Ok);
    } else {
        retry = AskYesNo(ConnectFailedText(m_host, m_port));
    }
    if (m_promptedGeneration == generation) m_promptedGeneration = 0;
    // Something inside the prompt's loop may have replaced or released the socket.
    if (generation != m_generation || !m_socket) return;
    if (retry) {
        StartConnect();
        return;
    }
    auto done = std::move(m_connectDone);
    m_connectDone = nullptr;
    Release();
    if (done) done(false);
}

void ServerLink::SendText(std::string& text) {
    if (m_state != State::Up) return;
    CutToSendLimit(text);
    const std::string frame = EncodeFrame(text);
    const qint64 written = m_socket->state() == QAbstractSocket::ConnectedState
                               ? m_socket->write(frame.data(), static_cast<qint64>(frame.size()))
                               : -1;
    if (written == static_cast<qint64>(frame.size())) {
        // Hand the bytes to the system now, so a release right after cannot lose them.
        m_socket->flush();
        return;
    }
    m_state = State::Broken;
    HandleBrokenLink();
}

void ServerLink::Release() {
    m_connectDone = nullptr;
    m_state = State::Down;
    m_reader.Reset();
    m_peerClosed = false;
    m_brokenHandled = false;
    if (!m_socket) return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    ++m_generation;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->flush();
        socket->disconnectFromHost();  // sends what is left, then ends the sending direction
    } else {
        socket->abort();
    }
    socket->deleteLater();
}

void ServerLink::OnReadyRead() {
    if (!m_socket) return;
    // Qt does not signal again for bytes it already holds, so take everything now.
    while (m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
        if (bytes.isEmpty()) break;
        m_reader.Append(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
    QueuePump();
}

void ServerLink::OnPeerClosed() {
    if (!m_socket || m_peerClosed) return;
    OnReadyRead();
    m_peerClosed = true;
    // Nothing can reach a peer that has gone: the logout is skipped and no second prompt
    // comes from the send path.
    if (m_state == State::Up) m_state = State::Broken;
    QueuePump();
}

void ServerLink::QueuePump() {
    if (m_pumpQueued) return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { Pump(); }, Qt::QueuedConnection);
}

void ServerLink::Pump() {
    m_pumpQueued = false;
    // Everything that has arrived is dispatched in this one turn, so the widgets repaint once
    // for all of it. Frames that arrive while the handlers run wait for the next turn.
    while (m_socket) {
        auto text = m_reader.Next();
        if (!text) {
            // The frames that came before the break or the close have all been dispatched.
            if (m_reader.IsBroken() || m_peerClosed) HandleBrokenLink();
            return;
        }
        // Queued before dispatching: a modal box opened by the handler runs a loop of its own,
        // in which this pump takes the next frames off the same queue, so the box holds none of
        // them back and the order holds.
        QueuePump();
        m_owner.HandleServerMessage(*text);
    }
}

void ServerLink::HandleBrokenLink() {
    if (m_brokenHandled) return;
    m_brokenHandled = true;
    if (m_owner.TakeOverBrokenLink()) return;
    const std::uint64_t generation = m_generation;
    const bool reconnect = AskYesNo(kLinkBrokenText);
    // A connect made while the box was open replaced the broken socket; the reset was for that.
    if (generation != m_generation) return;
    m_owner.ResetConnection(reconnect);
}

bool ServerLink::AskYesNo(const QString& text) {
    if (!m_platform.prompter) return false;
    return m_platform.prompter->ShowMessage(m_owner.PromptParent(), text, kBoxCaption,
                                            PromptIcon::Warning,
                                            PromptButtons::YesNo) == PromptAnswer::Yes;
}
