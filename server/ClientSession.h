// One client connection: its socket, the frames coming in, what is known about who it is, and
// a bound on the output that waits for it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <bitset>
#include <deque>
#include <string>
#include <vector>

#include "net/Frame.h"

class ClientSession : public QObject {
    Q_OBJECT
public:
    enum class State { Connected, LoggedIn, Closing };

    ClientSession(QTcpSocket* socket, qint64 maxUnsentBytes, QObject* parent = nullptr);

    // Queues one text; a client whose unsent output is already over the bound is closed
    // instead, so it cannot hold the others back.
    void Send(const std::string& text);
    void SendFrame(const QByteArray& frame);
    // One text as a frame, encoded once for a whole broadcast.
    static QByteArray Frame(const std::string& text);
    // Closes after what was queued has gone out.
    void Close();
    // Cuts the connection at once (a broken frame, too much unsent output).
    void Abort();

    QTcpSocket* Socket() const { return m_socket; }
    const std::string& Address() const { return m_address; }
    qint64 Silence() const { return m_heard.elapsed(); }
    // Time since the connection came; texts that are no login do not extend the login deadline.
    qint64 Age() const { return m_connected.elapsed(); }
    void Heard() {
        m_heard.restart();
        m_probed = false;
    }

    State m_state = State::Connected;
    std::string m_name;  // GBK; set by a successful login
    int m_level = 0;
    int m_guestNumber = 0;
    std::bitset<11> m_rooms;
    bool m_probed = false;
    bool m_refused = false;           // a login was refused; waiting for the client to hang up
    bool m_checking = false;          // its password is being checked
    std::vector<std::string> m_held;  // what came meanwhile, handled once it is in
    // Course-record lines still to send, paced by the socket's progress.
    std::deque<std::string> m_pendingRecord;
    bool m_pumping = false;

signals:
    void TextReceived(ClientSession* session, const std::string& text);
    void Gone(ClientSession* session);
    void Drained(ClientSession* session);

private:
    void ReadFrames();

    QTcpSocket* m_socket;
    FrameReader m_reader;
    std::string m_address;
    qint64 m_maxUnsent;
    QElapsedTimer m_heard;
    QElapsedTimer m_connected;
    bool m_goneSent = false;
    bool m_closeRequested = false;
};
