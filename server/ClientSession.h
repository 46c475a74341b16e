// One client connection: its socket, the frames coming in, what is known about who it is, and
// its output, gathered during a turn of the event loop and bounded while the client lags. The
// session reads and writes the socket itself, so an idle client costs little more than this.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <bitset>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/protocol/Frame.h"

class Outbox;
class QSocketNotifier;

class ClientSession : public QObject {
    Q_OBJECT
public:
    enum class State { Connected, LoggedIn, Closing };

    // Takes over `descriptor`, a connected TCP socket.
    ClientSession(qintptr descriptor, qint64 maxUnsentBytes, Outbox& outbox,
                  QObject* parent = nullptr);
    // A member connected to node `node` of a cluster, known there as `number`: it has no
    // socket, what is sent to it goes nowhere, and closing it only marks it.
    ClientSession(int node, qint64 number, std::string address, Outbox& outbox,
                  QObject* parent = nullptr);
    ~ClientSession() override;

    // Queues one text, written with the rest at the end of the turn; a client whose unsent
    // output is already over the bound is closed instead, so it cannot hold the others back.
    void Send(std::string_view text);
    // The text `head` + `tail`, without joining them first.
    void Send(std::string_view head, std::string_view tail);
    void SendFrame(const QByteArray& frame);
    // One text as a frame, encoded once for a whole broadcast.
    static QByteArray Frame(std::string_view text);
    // Hands what was queued to the kernel, keeping what it does not take for later.
    void Flush();
    // Flush in two halves, so that the write itself may run on another thread: what may go
    // straight to the kernel now (empty when nothing), then how much of it the kernel took.
    QByteArray TakeForWrite();
    void Written(const QByteArray& out, qsizetype sent);
    int Descriptor() const { return m_fd; }
    // Writes to the kernel as much as it takes without waiting; how many bytes it took, or -1
    // when the connection is broken. Touches nothing but the socket.
    static qsizetype WriteNow(int fd, const char* data, qsizetype size);
    // Closes after what was queued has gone out.
    void Close();
    // Cuts the connection at once (a broken frame, too much unsent output).
    void Abort();

    // Output not yet taken by the kernel.
    qint64 Unsent() const { return m_out.size() + Backlog(); }
    const std::string& Address() const { return m_address; }
    qint64 Silence() const { return m_heard.elapsed(); }
    // Time since the connection came; texts that are no login do not extend the login deadline.
    qint64 Age() const { return m_connected.elapsed(); }
    void Heard() {
        m_heard.restart();
        m_probed = false;
    }

    bool IsRemote() const { return m_node != 0; }

    State m_state = State::Connected;
    int m_node = 0;       // the cluster node that holds the connection; 0 for this one
    qint64 m_number = 0;  // its number on that node, in a cluster
    std::string m_name;   // GBK; set by a successful login
    int m_level = 0;
    int m_guestNumber = 0;
    std::bitset<11> m_rooms;
    // What follows "[211]NN" in the line that shows this user present in a room, to those who
    // do not and to those who do see addresses; the same in every room. Set at login.
    std::string m_presence[2];
    bool m_probed = false;
    bool m_keepAliveOut = false;      // our "[003]" waits for the client's answer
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
    bool MayQueue();
    void Queued();
    void MakeRoom(qsizetype more);
    // Writes what the kernel refused before, as it makes room.
    void WriteBacklog();
    qsizetype Backlog() const { return m_backlog.size() - m_backlogAt; }
    // Closes the socket now and reports the session gone, once.
    void Shut();

    int m_fd;
    std::unique_ptr<QSocketNotifier> m_writable;  // made when the kernel first refuses output
    Outbox& m_outbox;
    QByteArray m_out;      // queued in this turn, not yet written
    QByteArray m_backlog;  // refused by the kernel, from m_backlogAt on
    qsizetype m_backlogAt = 0;
    bool m_inOutbox = false;
    bool m_aborting = false;
    friend class Outbox;
    FrameReader m_reader;
    std::string m_address;
    qint64 m_maxUnsent;
    QElapsedTimer m_heard;
    QElapsedTimer m_connected;
    bool m_goneSent = false;
    bool m_closeRequested = false;
};
