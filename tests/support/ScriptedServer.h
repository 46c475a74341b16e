// A TCP peer on 127.0.0.1 for tests of the client's link: it records every frame it receives
// (decoded on its own, independently of the client's code) and sends scripted raw bytes.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QTcpSocket;

class ScriptedServer : public QObject {
    Q_OBJECT
public:
    struct Frame {
        int connection;    // 0 for the first client that connected, 1 for the next, ...
        std::string text;  // the frame's text bytes
    };

    // Listens on 127.0.0.1 at `port` (0: any free port).
    explicit ScriptedServer(quint16 port = 0, QObject* parent = nullptr);
    ~ScriptedServer() override;

    bool IsListening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    static QString Host() { return QStringLiteral("127.0.0.1"); }

    const std::vector<Frame>& Received() const { return m_received; }
    std::vector<std::string> Texts() const;
    // All bytes received from one connection, as they came.
    QByteArray RawFrom(int connection) const;
    int ConnectionCount() const { return static_cast<int>(m_clients.size()); }
    int ClosedCount() const { return m_closed; }

    // These wait on the server's own signals; the timeout is only a safety net.
    bool WaitForFrames(std::size_t count, int timeoutMs = 5000);
    bool WaitForConnections(int count, int timeoutMs = 5000);
    bool WaitForClosed(int count, int timeoutMs = 5000);

    // To the latest client: bytes as they are, or `text` framed (count, zero byte, text).
    void SendRaw(const QByteArray& bytes);
    void SendFrame(std::string_view text);
    static QByteArray FrameOf(std::string_view text);
    // Closes the latest client's connection from the server side.
    void CloseClient();

signals:
    void frameReceived();
    void clientConnected();
    void clientClosed();

private:
    struct Client {
        QTcpSocket* socket;
        QByteArray pending;
        QByteArray raw;
    };
    bool WaitFor(const std::function<bool()>& done, void (ScriptedServer::*signal)(),
                 int timeoutMs);
    void OnNewConnection();
    void OnReadyRead(int index);

    QTcpServer m_server;
    std::vector<Client> m_clients;
    std::vector<Frame> m_received;
    int m_closed = 0;
};
