// One client connection.
#include "server/ClientSession.h"

#include <QHostAddress>
#include <QTimer>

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

void ClientSession::Send(const std::string& text) {
    const std::string frame = EncodeFrame(text);
    SendFrame(QByteArray(frame.data(), static_cast<qsizetype>(frame.size())));
}

void ClientSession::SendFrame(const QByteArray& frame) {
    if (m_state == State::Closing && m_socket->state() != QAbstractSocket::ConnectedState) return;
    if (m_socket->bytesToWrite() > m_maxUnsent) {
        Abort();
        return;
    }
    m_socket->write(frame);
    // Straight to the kernel: waiting for each socket's write notification costs a relay to a
    // full classroom a pass of the event loop per client.
    m_socket->flush();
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
