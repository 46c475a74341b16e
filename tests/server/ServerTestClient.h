// A client for conversation tests: speaks frames to the server over loopback and waits for the
// texts it expects, keeping every text it received.
#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/Frame.h"

class ServerTestClient {
public:
    // From `from` (another loopback address, 127.0.0.2 ...) when given.
    explicit ServerTestClient(quint16 port, const QString& from = QString());

    bool IsConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void Send(const std::string& text);
    void SendRaw(const QByteArray& bytes);
    void Disconnect() { m_socket.abort(); }
    // Leaves everything unread from now on, as a stalled client would.
    void StopReading();
    // Reads again, taking what the server held back meanwhile.
    void ResumeReading();

    // The first text not yet taken that satisfies `match`; texts before it are taken as well.
    std::optional<std::string> WaitFor(const std::function<bool(const std::string&)>& match,
                                       int timeoutMs = 5000);
    std::optional<std::string> WaitForPrefix(const std::string& prefix, int timeoutMs = 5000);
    // Waits for exactly this text.
    bool Expect(const std::string& text, int timeoutMs = 5000);
    // Round trip through the server (a private line to oneself); afterwards every text the
    // server sent before it has been received. Returns the texts taken on the way.
    std::vector<std::string> Sync(const std::string& ownName);
    bool WaitClosed(int timeoutMs = 5000);

    // Logs in and waits for the confirmation; false when the answer is anything else.
    bool LogIn(const std::string& name, const std::string& password);

    const std::vector<std::string>& Received() const { return m_received; }
    std::vector<std::string> Untaken() const {
        return {m_received.begin() + static_cast<long>(m_taken), m_received.end()};
    }

private:
    void Read();

    QTcpSocket m_socket;
    FrameReader m_reader;
    std::vector<std::string> m_received;
    size_t m_taken = 0;
    bool m_closed = false;
    bool m_stopped = false;
};
