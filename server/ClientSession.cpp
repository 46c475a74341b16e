// One client connection.
#include "server/ClientSession.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QTimer>
#include <cerrno>
#include <utility>

#include "server/Outbox.h"

namespace {
std::string PeerText(const QHostAddress& a) {
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4) : a).toString().toStdString();
}

// Output gathered beyond this is written at once instead of at the end of the turn.
constexpr qsizetype kWriteAt = 4 * 1024;
}  // namespace

ClientSession::ClientSession(QTcpSocket* socket, qint64 maxUnsentBytes, Outbox& outbox,
                             QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_outbox(outbox),
      m_address(PeerText(socket->peerAddress())),
      m_maxUnsent(maxUnsentBytes) {
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_heard.start();
    m_connected.start();
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientSession::ReadFrames);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (!m_pendingRecord.empty()) emit Drained(this);
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_goneSent) return;
        m_goneSent = true;
        emit Gone(this);
    });
}

void ClientSession::ReadFrames() {
    // Qt does not signal again for bytes already buffered, so drain everything now.
    while (m_socket->bytesAvailable() > 0) {
        char buf[4096];
        const qint64 n = m_socket->read(buf, sizeof buf);
        if (n <= 0) break;
        m_reader.Append(std::string_view(buf, static_cast<size_t>(n)));
        while (auto text = m_reader.Next()) {
            if (m_state == State::Closing) return;
            Heard();
            emit TextReceived(this, *text);
        }
        if (m_reader.IsBroken()) {
            Abort();
            return;
        }
    }
}

QByteArray ClientSession::Frame(std::string_view text) {
    const std::string frame = EncodeFrame(text);
    return QByteArray(frame.data(), static_cast<qsizetype>(frame.size()));
}

void ClientSession::Send(std::string_view text) { Send(text, {}); }

void ClientSession::Send(std::string_view head, std::string_view tail) {
    if (!MayQueue()) return;
    const auto header = FrameHeader(head.size() + tail.size());
    m_out.append(header.data(), header.size());
    m_out.append(head.data(), static_cast<qsizetype>(head.size()));
    m_out.append(tail.data(), static_cast<qsizetype>(tail.size()));
    Queued();
}

bool ClientSession::MayQueue() {
    // Within a turn only a write can change what the kernel holds back, and a write empties
    // the queue; so the checks are needed only for the first text after one.
    if (!m_out.isEmpty()) return true;
    if (m_aborting) return false;
    if (m_state == State::Closing && m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // What the kernel would not take at the last write is what the client has not read.
    if (m_socket->bytesToWrite() > m_maxUnsent) {
        Abort();
        return false;
    }
    return true;
}

void ClientSession::SendFrame(const QByteArray& frame) {
    if (!MayQueue()) return;
    m_out.append(frame);
    Queued();
}

void ClientSession::Queued() {
    // A turn that gathers a lot (a long list on entering) writes as it goes.
    if (m_out.size() >= kWriteAt) {
        Flush();
        return;
    }
    if (m_inOutbox) return;
    m_inOutbox = true;
    m_outbox.Add(this);
}

qsizetype ClientSession::WriteNow(const QByteArray& bytes) {
    const ssize_t n = ::send(static_cast<int>(m_socket->socketDescriptor()), bytes.constData(),
                             static_cast<size_t>(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

void ClientSession::Flush() {
    if (m_out.isEmpty()) return;
    const QByteArray out = std::exchange(m_out, QByteArray());
    if (m_socket->state() != QAbstractSocket::ConnectedState) return;
    // Straight to the kernel while nothing waits before it in the socket's own buffer: one
    // send for everything the turn gathered, without Qt's buffering.
    qsizetype sent = 0;
    if (m_socket->bytesToWrite() == 0) {
        sent = WriteNow(out);
        if (sent < 0) {
            Abort();
            return;
        }
    }
    if (sent < out.size()) {
        // The rest waits in the socket's buffer and goes out as the kernel takes it.
        m_socket->write(out.constData() + sent, out.size() - sent);
    } else if (!m_pendingRecord.empty()) {
        emit Drained(this);
    }
}

void ClientSession::Close() {
    if (m_closeRequested) return;
    Flush();
    m_closeRequested = true;
    m_state = State::Closing;
    m_socket->disconnectFromHost();
}

void ClientSession::Abort() {
    if (m_aborting || (m_state == State::Closing && m_goneSent)) return;
    m_aborting = true;
    // What was said before the cut still goes out, as far as the kernel takes it now.
    if (!m_out.isEmpty() && m_socket->bytesToWrite() == 0 &&
        m_socket->state() == QAbstractSocket::ConnectedState)
        WriteNow(m_out);
    m_out.clear();
    m_state = State::Closing;
    // Aborting emits disconnected at once; the caller may be in the middle of a broadcast.
    QTimer::singleShot(0, this, [this] {
        m_socket->abort();
        if (!m_goneSent) {
            m_goneSent = true;
            emit Gone(this);
        }
    });
}
