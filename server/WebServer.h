// The web port's connections: one request each, read within bounds and deadlines, with caps on
// the connections in all and from one address, so that slow or greedy visitors cannot take the
// descriptors and the time the classroom needs in the same process.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/HttpRequestReader.h"

class QTcpSocket;
class TlsContext;

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    void SetHeader(const QByteArray& name, const QByteArray& value);
    // The bytes on the wire; the connection closes after them.
    QByteArray Serialized(bool withBody = true) const;
};

struct WebServerOptions {
    HttpLimits limits;
    int headerTimeoutMs = 10000;    // from the connection to the end of the headers
    int bodyTimeoutMs = 30000;      // from the end of the headers to the end of the body
    int responseTimeoutMs = 30000;  // for the answer to be taken
    int maxConnections = 256;
    int maxPerAddress = 8;
    int sweepMs = 1000;
    std::function<qint64()> clockMs;  // monotonic milliseconds
};

class WebServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&, const QHostAddress& from)>;

    WebServer(WebServerOptions options, Handler handler, QObject* parent = nullptr);
    ~WebServer() override;

    // With a context, every connection speaks TLS (HTTPS).
    void SetTls(std::shared_ptr<TlsContext> tls) { m_tls = std::move(tls); }
    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const { return m_listener.serverPort(); }
    QString ErrorString() const { return m_listener.errorString(); }
    int ConnectionCount() const { return static_cast<int>(m_connections.size()); }
    // Closes the connections whose deadline has passed; run by a timer, and by tests.
    void Sweep();

private:
    struct Connection;
    void Accept();
    void Read(Connection* c);
    void Answer(Connection* c, const HttpResponse& response);
    void Drop(Connection* c);

    WebServerOptions m_options;
    Handler m_handler;
    std::shared_ptr<TlsContext> m_tls;
    QTcpServer m_listener;
    QTimer m_sweep;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;
    QHash<QString, int> m_perAddress;
};
