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
#include <utility>
#include <vector>

#include "core/protocol/Frame.h"

class Outbox;
class QSocketNotifier;

class ClientSession : public QObject {
    Q_OBJECT
public:
    enum class State { Connected, LoggedIn, Closing };

    // Takes over `descriptor`, a connected TCP socket, known to the server as `number`.
    ClientSession(qintptr descriptor, qint64 number, qint64 maxUnsentBytes, Outbox& outbox,
                  QObject* parent = nullptr);
    ~ClientSession() override;

    // Queues one text, written with the rest at the end of the turn; a client whose unsent
    // output is already over the bound is closed instead, so it cannot hold the others back.
    void Send(std::string_view text);
    // The text `head` + `tail`, without joining them first.
    void Send(std::string_view head, std::string_view tail);
    void SendFrame(const QByteArray& frame);
    // Whole frames one after the other, each queued as if sent on its own.
    void SendFrames(std::string_view frames);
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
    qint64 Number() const { return m_number; }
    State state() const { return m_state; }
    qint64 Silence() const { return m_heard.elapsed(); }
    // Time since the connection came; texts that are no login do not extend the login deadline.
    qint64 Age() const { return m_connected.elapsed(); }

    // Its login has gone to the classroom; from now on the classroom knows it, and hears when
    // it is gone.
    void Joined() { m_joined = true; }
    bool HasJoined() const { return m_joined; }
    // The classroom admitted it.
    void LoggedIn() { m_state = State::LoggedIn; }
    // Taken out of the classroom: nothing it sends is heard any more, and it closes soon.
    void StopHearing() { m_state = State::Closing; }
    // A login was refused: it waits for the client to hang up and takes no other login.
    void Refused() { m_refused = true; }
    bool WasRefused() const { return m_refused; }

    // While its login is checked, what it sends waits (a few texts at most), to be handled
    // once it is in.
    void HoldWhileChecking() { m_checking = true; }
    bool Checking() const { return m_checking; }
    void Hold(const std::string& text) {
        if (m_held.size() < 64) m_held.push_back(text);
    }
    // Ends the check; what came meanwhile.
    std::vector<std::string> EndChecking() {
        m_checking = false;
        return std::exchange(m_held, {});
    }

    // A keep-alive came: the client's own is answered, so the client can time the round trip;
    // the answer to one of ours (or to our answer) is not, so the two never ping-pong.
    void KeepAliveReceived();
    // Sends a keep-alive once the client has been silent for `afterMs`, once per silence.
    void ProbeWhenSilent(qint64 afterMs);

    // Course-record lines to send, paced by the socket's progress: queued while the unsent
    // output stays below `lowBytes`.
    bool Downloading() const { return !m_pendingRecord.empty(); }
    void StartDownload(std::vector<std::string> lines, qint64 lowBytes);
    void PumpDownload();

signals:
    void TextReceived(ClientSession* session, const std::string& text);
    void Gone(ClientSession* session);

private:
    void ReadFrames();
    void Heard() {
        m_heard.restart();
        m_probed = false;
    }
    bool MayQueue();
    void Queued();
    void MakeRoom(qsizetype more);
    // Writes what the kernel refused before, as it makes room.
    void WriteBacklog();
    qsizetype Backlog() const { return m_backlog.size() - m_backlogAt; }
    // Closes the socket now and reports the session gone, once.
    void Shut();

    int m_fd;
    qint64 m_number;
    State m_state = State::Connected;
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

    bool m_joined = false;
    bool m_refused = false;
    bool m_checking = false;
    std::vector<std::string> m_held;
    bool m_probed = false;
    bool m_keepAliveOut = false;  // our "[003]" waits for the client's answer
    std::deque<std::string> m_pendingRecord;
    qint64 m_downloadLow = 0;
    bool m_pumping = false;
};
