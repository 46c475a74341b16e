// A client for conversation tests.
#include "ServerTestClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include "core/protocol/ProtocolMessage.h"

// Both handlers are connected before the socket connects, so no early text or close is missed.
// They run only while Qt handles socket events, as it does in the waits below. A failed connect
// raises nothing here; IsConnected() tells.
ServerTestClient::ServerTestClient(quint16 port, const QString& from) {
    QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { Read(); });
    QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
    if (!from.isEmpty()) m_socket.bind(QHostAddress(from));
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    m_socket.waitForConnected(5000);
}

void ServerTestClient::StopReading() {
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    // Qt stops taking bytes from the system once one is buffered, so the system's small buffer
    // fills and the server can no longer send. A size of 0 would mean no limit.
    m_socket.setReadBufferSize(1);
    m_stopped = true;
}

void ServerTestClient::ResumeReading() {
    m_stopped = false;
    // A window the size the stop left would take the held-back output a few kilobytes per
    // acknowledgement.
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
    m_socket.setReadBufferSize(0);
    // Bytes already buffered had their readyRead while Read() was returning early, so they are
    // fetched here without waiting for another signal.
    Read();
}

// TCP keeps no frame borders: one read may end inside a frame or bring several, hence the loop
// over the reader.
void ServerTestClient::Read() {
    if (m_stopped) return;
    const QByteArray bytes = m_socket.readAll();
    m_reader.Append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    while (auto text = m_reader.Next()) m_received.push_back(*text);
}

void ServerTestClient::Send(const std::string& text) {
    const std::string f = EncodeFrame(text);
    m_socket.write(f.data(), static_cast<qint64>(f.size()));
    m_socket.flush();
}

void ServerTestClient::SendRaw(const QByteArray& bytes) {
    m_socket.write(bytes);
    m_socket.flush();
}

// A match at index 3 with m_taken at 2 sets m_taken to 4: text 2 is skipped for good, text 4 is
// left for the next wait. Without a match m_taken stays, so a later wait sees the same texts
// again.
std::optional<std::string> ServerTestClient::WaitFor(
    const std::function<bool(const std::string&)>& match, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    size_t checked = m_taken;
    while (true) {
        for (; checked < m_received.size(); ++checked) {
            if (match(m_received[checked])) {
                m_taken = checked + 1;
                return m_received[checked];
            }
        }
        // Checked only after the scan, so texts that came before the close or the deadline can
        // still match.
        if (deadline.hasExpired() || m_closed) return std::nullopt;
        // Wait for the next bytes or the deadline, whichever comes first.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Read() is connected to the same signal and has filled m_received before the queued quit
        // ends the loop and the scan goes on.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        timer.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
}

std::optional<std::string> ServerTestClient::WaitForPrefix(const std::string& prefix,
                                                           int timeoutMs) {
    return WaitFor([&](const std::string& t) { return t.compare(0, prefix.size(), prefix) == 0; },
                   timeoutMs);
}

bool ServerTestClient::Expect(const std::string& text, int timeoutMs) {
    return WaitFor([&](const std::string& t) { return t == text; }, timeoutMs).has_value();
}

// With m_taken at 3 and the probe found at index 6, m_taken becomes 7 and texts 3 to 5 are
// returned, without the probe. If the probe does not come back, the result is empty and nothing is
// taken.
std::vector<std::string> ServerTestClient::Sync(const std::string& ownName) {
    const size_t from = m_taken;
    const std::string probe = ToServer::PrivateChat(ownName, ownName, "sync");
    Send(probe);
    std::vector<std::string> taken;
    if (!Expect(probe)) return taken;
    taken.assign(m_received.begin() + static_cast<long>(from),
                 m_received.begin() + static_cast<long>(m_taken) - 1);
    return taken;
}

bool ServerTestClient::WaitClosed(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Arriving bytes end the inner loop too, so m_closed decides, not the wake-up.
    while (!m_closed && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        timer.start(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
    return m_closed;
}

// A [005] counts only with this client's own name in it, a [006] with any content; a text starting
// with [4 ends the wait early as a failure.
bool ServerTestClient::LogIn(const std::string& name, const std::string& password) {
    Send(ToServer::Login(name, password, "021"));
    const auto answer = WaitFor([](const std::string& t) {
        return t.rfind("[005]", 0) == 0 || t.rfind("[006]", 0) == 0 || t.rfind("[4", 0) == 0;
    });
    return answer &&
           (answer->rfind("[005]{" + name + "}", 0) == 0 || answer->rfind("[006]", 0) == 0);
}
