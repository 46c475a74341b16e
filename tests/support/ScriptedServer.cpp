// Scripted TCP peer for the link tests.
#include "tests/support/ScriptedServer.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

// Accepts clients on a loopback port, cuts what they send into frames and lets a test wait for the
// outcome. OnNewConnection ties each accepted socket to its index in m_clients, and OnReadyRead
// uses that index to buffer the bytes and store finished frames in m_received. The server's
// signals wake the event loop inside WaitFor, and that loop is also what lets the socket slots run
// while a test waits. Sending and closing act on the latest client.
ScriptedServer::ScriptedServer(quint16 port, QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedServer::OnNewConnection);
    m_server.listen(QHostAddress::LocalHost, port);
}

ScriptedServer::~ScriptedServer() {
    for (auto& c : m_clients) {
        // The sockets are children of m_server, which is destroyed after m_clients. Without this,
        // a disconnected signal raised during their teardown would run a lambda that uses the
        // destroyed vector.
        if (c.socket) c.socket->disconnect(this);
    }
}

std::vector<std::string> ScriptedServer::Texts() const {
    std::vector<std::string> out;
    for (const auto& f : m_received) out.push_back(f.text);
    return out;
}

QByteArray ScriptedServer::RawFrom(int connection) const {
    if (connection < 0 || connection >= ConnectionCount()) return {};
    return m_clients[static_cast<std::size_t>(connection)].raw;
}

bool ScriptedServer::WaitFor(const std::function<bool()>& done, void (ScriptedServer::*signal)(),
                             int timeoutMs) {
    // The awaited event may already have happened, and its signal would not come again.
    if (done()) return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, signal, &loop, [&] {
        if (done()) loop.quit();
    });
    timeout.start(timeoutMs);
    loop.exec();
    // The loop ends on success and on timeout alike, so the condition decides the result.
    return done();
}

bool ScriptedServer::WaitForFrames(std::size_t count, int timeoutMs) {
    return WaitFor([&] { return m_received.size() >= count; }, &ScriptedServer::frameReceived,
                   timeoutMs);
}

bool ScriptedServer::WaitForConnections(int count, int timeoutMs) {
    return WaitFor([&] { return ConnectionCount() >= count; }, &ScriptedServer::clientConnected,
                   timeoutMs);
}

bool ScriptedServer::WaitForClosed(int count, int timeoutMs) {
    return WaitFor([&] { return m_closed >= count; }, &ScriptedServer::clientClosed, timeoutMs);
}

QByteArray ScriptedServer::FrameOf(std::string_view text) {
    const auto count = static_cast<quint32>(text.size() + 1);
    QByteArray frame;
    // The count goes out lowest byte first and includes the zero byte: "ab" gives 3, so the frame
    // is 03 00 00 00, 00, then the two letters.
    for (int i = 0; i < 4; ++i) frame.append(static_cast<char>((count >> (8 * i)) & 0xFF));
    frame.append('\0');
    frame.append(text.data(), static_cast<qsizetype>(text.size()));
    return frame;
}

void ScriptedServer::SendRaw(const QByteArray& bytes) {
    if (m_clients.empty() || !m_clients.back().socket) return;
    m_clients.back().socket->write(bytes);
    m_clients.back().socket->flush();
}

void ScriptedServer::SendFrame(std::string_view text) { SendRaw(FrameOf(text)); }

void ScriptedServer::CloseClient() {
    if (m_clients.empty() || !m_clients.back().socket) return;
    m_clients.back().socket->disconnectFromHost();
}

void ScriptedServer::OnNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const int index = ConnectionCount();
        m_clients.push_back({socket, {}, {}});
        // The lambdas hold the index, not a reference, because push_back can move the clients in
        // memory.
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { OnReadyRead(index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, index] {
            // Bytes still unread at the close are taken first, so their frames are recorded before
            // a test waiting for the close wakes.
            OnReadyRead(index);
            ++m_closed;
            emit clientClosed();
        });
        emit clientConnected();
    }
}

void ScriptedServer::OnReadyRead(int index) {
    Client& c = m_clients[static_cast<std::size_t>(index)];
    const QByteArray bytes = c.socket->readAll();
    c.raw += bytes;
    c.pending += bytes;
    bool any = false;
    while (c.pending.size() >= 5) {
        quint32 count = 0;
        for (int i = 3; i >= 0; --i)
            count = (count << 8) | static_cast<unsigned char>(c.pending[i]);
        const qsizetype total = 4 + static_cast<qsizetype>(count);
        // An incomplete frame stays in pending until more bytes come. A zero count has no room for
        // the zero byte, and count - 1 below would wrap around.
        if (count == 0 || c.pending.size() < total) break;
        m_received.push_back(
            {index, std::string(c.pending.constData() + 5, static_cast<std::size_t>(count - 1))});
        c.pending.remove(0, total);
        any = true;
    }
    if (any) emit frameReceived();
}
