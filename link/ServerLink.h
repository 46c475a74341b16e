// The one TCP connection to the classroom server: connecting, framed sending, and reading frames
// that are dispatched together in one event-loop turn, with the link's own three prompts.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "core/protocol/Frame.h"

class QTcpSocket;
class QWidget;
struct Platform;

// What the link calls back into: the dispatcher and the reset after a broken link.
class ServerLinkOwner {
public:
    virtual void HandleServerMessage(const std::string& text) = 0;
    virtual void ResetConnection(bool reconnect) = 0;
    // A broken link, before anything is asked: true when the owner takes it over (coming back by
    // itself), so no prompt is shown and no reset follows.
    virtual bool TakeOverBrokenLink() { return false; }
    // The window the link's boxes stand over; null centres them on the screen.
    virtual QWidget* PromptParent() { return nullptr; }

protected:
    ~ServerLinkOwner() = default;
};

class ServerLink : public QObject {
    Q_OBJECT
public:
    // Down: no socket. Connecting: socket, connect pending. Up: open for sending.
    // Broken: socket kept but nothing is sent; released by Release() or the next connect.
    enum class State { Down, Connecting, Up, Broken };

    ServerLink(ServerLinkOwner& owner, const Platform& platform, QObject* parent = nullptr);
    ~ServerLink() override;

    State GetState() const { return m_state; }
    bool IsSendOpen() const { return m_state == State::Up; }
    bool HasSocket() const { return m_socket != nullptr; }
    // Changes whenever a socket is made or released, so a caller can tell that a nested call
    // (a reconnect from inside a prompt) has taken the link over.
    std::uint64_t Generation() const { return m_generation; }

    // Connects to a host name or dotted address; `done` runs once with true when the link is Up,
    // or with false when the user gave up. Retries after "No connection" prompts reuse the same
    // host and port. A connect torn down by Release() never calls `done`. Without `ask`, a
    // failure asks nothing and calls `done` with false at once.
    void ConnectToServer(const QString& host, int port, std::function<void(bool)> done,
                         bool ask = true);
    // The loopback address this end connects from (127.0.0.2, ...), so that tests can tell
    // clients apart by address; empty, as always outside tests: the system chooses.
    void SetLocalAddress(const QString& address) { m_localAddress = address; }

    // Sends one text as a frame; a text over the frame limit is cut in place at the last whole
    // character. Nothing is sent, silently, unless the link is Up: texts given while a connect
    // is pending are dropped, not queued, because the first text of a new connection must be
    // the login and anything older belongs to the session that ended.
    void SendText(std::string& text);

    // Hands what was written to the system, closes the sending direction and lets the socket
    // go. Pending frames are discarded. State Down afterwards.
    void Release();

    static const QString kCannotCreateText;
    static const QString kConnectFailedText;
    // The retry question with the address that was tried.
    static QString ConnectFailedText(const QString& host, int port);
    static const QString kLinkBrokenText;

private:
    void StartConnect();
    void OnConnected();
    void OnSocketError(std::uint64_t generation);
    void OnReadyRead();
    void OnPeerClosed();
    void QueuePump();
    void Pump();
    void HandleBrokenLink();
    bool AskYesNo(const QString& text);

    ServerLinkOwner& m_owner;
    const Platform& m_platform;
    QTcpSocket* m_socket = nullptr;
    State m_state = State::Down;
    std::uint64_t m_generation = 0;
    FrameReader m_reader;
    bool m_pumpQueued = false;
    bool m_peerClosed = false;     // the server ended the stream; handled after its last frames
    bool m_brokenHandled = false;  // the broken-link prompt has run for this socket
    std::uint64_t m_promptedGeneration =
        0;  // the socket whose connect failure is being asked about
    QString m_host;
    QString m_localAddress;
    int m_port = 0;
    bool m_askOnFailure = true;
    std::function<void(bool)> m_connectDone;
};
