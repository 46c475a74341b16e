// One client connection.
#include "server/ClientSession.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QTimer>
#include <cerrno>

namespace {
std::string PeerText(const QHostAddress& a) {
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4) : a).toString().toStdString();
}
}  // namespace

ClientSession::ClientSession(QTcpSocket* socket, qint64 maxUnsentBytes, QObject* parent)
    : QObject(parent),
      m_socket(socket),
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

QByteArray ClientSession::Frame(const std::string& text) {
    const std::string frame = EncodeFrame(text);
    return QByteArray(frame.data(), static_cast<qsizetype>(frame.size()));
}

void ClientSession::Send(const std::string& text) { SendFrame(Frame(text)); }

void ClientSession::SendFrame(const QByteArray& frame) {
    if (m_state == State::Closing && m_socket->state() != QAbstractSocket::ConnectedState) return;
    const qint64 waiting = m_socket->bytesToWrite();
    if (waiting > m_maxUnsent) {
        Abort();
        return;
    }
    // Straight to the kernel while nothing waits before it: a relay to a full classroom is
    // one send per client, without a pass of the event loop or Qt's buffering for each.
    if (waiting == 0 && m_socket->state() == QAbstractSocket::ConnectedState) {
        const ssize_t n = ::send(static_cast<int>(m_socket->socketDescriptor()), frame.constData(),
                                 static_cast<size_t>(frame.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n == frame.size()) return;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            Abort();
            return;
        }
        // The rest waits in the socket's buffer and goes out when the kernel takes it.
        const qsizetype sent = n > 0 ? n : 0;
        m_socket->write(frame.constData() + sent, frame.size() - sent);
        return;
    }
    m_socket->write(frame);
}

void ClientSession::Close() {
    if (m_closeRequested) return;
    m_closeRequested = true;
    m_state = State::Closing;
    m_socket->disconnectFromHost();
}

void ClientSession::Abort() {
    if (m_state == State::Closing && m_goneSent) return;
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
