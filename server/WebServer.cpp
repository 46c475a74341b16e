// The web port's connections and their bounds.
#include "server/WebServer.h"

#include <sys/socket.h>

#include <QTcpSocket>

#include "server/TlsChannel.h"

namespace {

// Accepts visitors' sockets, collects one HTTP request from each and sends back one response.
// Accept applies the caps and registers a Connection. Read passes incoming bytes, decrypted first
// when TLS is set, to that connection's reader, and Answer writes either the handler's response or
// an error the reader reported. The connection then lingers until the peer closes it or Sweep
// finds its deadline passed. Both ways end in Drop, which keeps m_connections and m_perAddress in
// step.
QByteArray Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 411: return "Length Required";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Unknown";
    }
}

QString AddressKey(const QHostAddress& a) {
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : a.toString();
}

}  // namespace

// Replaces the value when the name is already there in any letter case, so a response carries at
// most one header of a name set this way.
void HttpResponse::SetHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& [key, v] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    headers.emplace_back(name, value);
}

QByteArray HttpResponse::Serialized(bool withBody) const {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n";
    for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
    // Written from the body even when withBody is false, so a HEAD answer states the length a GET
    // would have had.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (withBody) out += body;
    return out;
}

struct WebServer::Connection {
    QTcpSocket* socket = nullptr;
    // Kept from Accept because the socket no longer knows its peer once disconnected, and Drop
    // must decrement the same key that Accept incremented.
    QString address;
    HttpRequestReader reader;
    std::unique_ptr<TlsChannel> tls;
    qint64 connectedAt = 0;
    qint64 headAt = -1;      // when the head was complete
    qint64 answeredAt = -1;  // when the answer was written; only its end is awaited then
};

WebServer::WebServer(WebServerOptions options, Handler handler, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_handler(std::move(handler)) {
    m_listener.setMaxPendingConnections(m_options.maxConnections);
    connect(&m_listener, &QTcpServer::newConnection, this, &WebServer::Accept);
    // Out of descriptors the listener stops; it tries again a little later.
    connect(&m_listener, &QTcpServer::acceptError, this, [this] {
        // With this as the timer's context, a pending retry is cancelled if the server is
        // destroyed first.
        QTimer::singleShot(1000, this, [this] { m_listener.resumeAccepting(); });
    });
    connect(&m_sweep, &QTimer::timeout, this, &WebServer::Sweep);
}

WebServer::~WebServer() {
    for (auto& [socket, c] : m_connections) {
        // Must come before abort(), which emits disconnected; that would call Drop and erase from
        // the map this loop is walking.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

bool WebServer::Listen(const QHostAddress& address, quint16 port) {
    if (!m_listener.listen(address, port)) return false;
    m_sweep.start(m_options.sweepMs);
    return true;
}

void WebServer::Accept() {
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        const QString address = AddressKey(socket->peerAddress());
        int& fromThere = m_perAddress[address];
        // With maxPerAddress 8, the eighth connection sees a count of 7 and is admitted, and the
        // ninth sees 8 and is refused.
        if (static_cast<int>(m_connections.size()) >= m_options.maxConnections ||
            fromThere >= m_options.maxPerAddress) {
            // The lookup above created a zero entry; without this, each refused new address would
            // leave one behind. The reference is invalid from here on.
            if (fromThere == 0) m_perAddress.remove(address);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++fromThere;
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->address = address;
        c->reader = HttpRequestReader(m_options.limits);
        c->connectedAt = m_options.clockMs();
        if (m_tls) c->tls = std::make_unique<TlsChannel>(m_tls);
        // Nothing beyond what one read takes is buffered for a visitor.
        socket->setReadBufferSize(16 * 1024);
        Connection* raw = c.get();
        m_connections.emplace(socket, std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Drop(raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [raw] {
            // Answered and written: our side is done; what still comes is read and dropped,
            // so that unread bytes do not reset the connection under the answer.
            if (raw->answeredAt >= 0 && raw->socket->bytesToWrite() == 0)
                ::shutdown(static_cast<int>(raw->socket->socketDescriptor()), SHUT_WR);
        });
        // Bytes may have arrived before readyRead was connected, and no signal would announce them
        // again. Read may drop the connection, so raw must not be used after this call.
        Read(raw);
    }
}

void WebServer::Read(Connection* c) {
    QTcpSocket* socket = c->socket;
    while (socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(16 * 1024);
        // Late input is still taken off the socket but never reaches the reader, so a connection
        // gets one answer only.
        if (c->answeredAt >= 0) continue;
        std::string plain;
        std::string_view in(bytes.constData(), static_cast<size_t>(bytes.size()));
        if (c->tls) {
            const bool ok = c->tls->Received(in, &plain);
            const QByteArray out = c->tls->TakeOutgoing();
            // Sent before the checks below, so that what the channel has to say still goes out
            // when the connection is about to close.
            if (!out.isEmpty()) socket->write(out);
            if (!ok || c->tls->PeerClosed()) {
                socket->disconnectFromHost();
                // disconnectFromHost() can emit disconnected at once, and Drop then destroys c, so
                // nothing may touch c after it.
                return;
            }
            in = plain;
        }
        if (in.empty()) continue;
        const auto state = c->reader.Append(in);
        // Set once. From here Sweep measures the body deadline instead of the header deadline.
        if (c->headAt < 0 && c->reader.HeadDone()) c->headAt = m_options.clockMs();
        if (state == HttpRequestReader::State::Failed) {
            HttpResponse r;
            r.status = c->reader.FailureStatus();
            r.SetHeader("Content-Type", "text/plain; charset=utf-8");
            r.body = QByteArray::number(r.status) + ' ' + Reason(r.status) + '\n';
            Answer(c, r);
        } else if (state == HttpRequestReader::State::Done) {
            const HttpRequest& request = c->reader.Request();
            Answer(c, m_handler(request, socket->peerAddress()));
        }
    }
}

void WebServer::Answer(Connection* c, const HttpResponse& response) {
    // Also switches Read to discarding, lets the bytesWritten handler shut down the sending side,
    // and starts the response deadline.
    c->answeredAt = m_options.clockMs();
    const bool head = c->reader.Request().method == "HEAD";
    const QByteArray bytes = response.Serialized(!head);
    if (c->tls) {
        c->tls->Send(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        c->tls->Close();
        c->socket->write(c->tls->TakeOutgoing());
    } else {
        c->socket->write(bytes);
    }
}

void WebServer::Drop(Connection* c) {
    const auto it = m_connections.find(c->socket);
    if (it == m_connections.end()) return;
    // Taken out of the map before the erase, which would otherwise destroy the Connection while
    // its address and socket are still needed below.
    std::unique_ptr<Connection> owned = std::move(it->second);
    m_connections.erase(it);
    if (--m_perAddress[owned->address] <= 0) m_perAddress.remove(owned->address);
    owned->socket->disconnect(this);
    owned->socket->abort();
    // Deferred because Drop can run inside one of this socket's own signals.
    owned->socket->deleteLater();
}

void WebServer::Sweep() {
    const qint64 now = m_options.clockMs();
    // Collected first, since Drop erases from the map being walked.
    std::vector<Connection*> late;
    for (const auto& [socket, c] : m_connections) {
        if (c->answeredAt >= 0) {
            // Deadlines are only checked when the timer fires: with a 10000 ms header limit and a
            // 1000 ms sweep, a silent visitor is closed roughly 10 to 11 seconds after connecting.
            if (now - c->answeredAt >= m_options.responseTimeoutMs) late.push_back(c.get());
        } else if (c->headAt < 0 ? now - c->connectedAt >= m_options.headerTimeoutMs
                                 : now - c->headAt >= m_options.bodyTimeoutMs) {
            late.push_back(c.get());
        }
    }
    for (Connection* c : late) Drop(c);
}
