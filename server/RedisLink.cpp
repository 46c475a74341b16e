/*
 * Sends commands to Redis over one socket and pairs replies with callbacks by order alone: Send
 * appends a callback to m_waiting, and OnReadyRead hands each reply to the front one. Commands
 * gather in m_out until Flush writes them. A failure goes through Fail, which drops the socket and
 * the waiting callbacks, uncalled, before it emits Closed; reconnecting is left to the owner.
 */
#include "server/RedisLink.h"

#include <sys/ioctl.h>

RedisLink::RedisLink(QObject* parent) : QObject(parent) {
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        // A long turn of the event loop is no silence of the server: what came meanwhile is
        // still to be read, and reading it restarts the watch.
        int waiting = 0;
        if (m_open && m_socket &&
            ::ioctl(static_cast<int>(m_socket->socketDescriptor()), FIONREAD, &waiting) == 0 &&
            waiting > 0) {
            m_stall.start(m_stallMs);
            return;
        }
        Fail(m_open ? QStringLiteral("no answer for %1 ms").arg(m_stallMs)
                    : QStringLiteral("no connection within %1 ms").arg(m_stallMs));
    });
}

RedisLink::~RedisLink() { Close(); }

void RedisLink::Open(const RedisAddress& address) {
    Close();
    m_address = address;
    m_socket = new QTcpSocket(this);
    QTcpSocket* socket = m_socket;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        m_open = true;
        m_stall.stop();
        // Queued before Opened is emitted, so SELECT goes out ahead of the first command a
        // listener sends.
        if (m_address.db != 0)
            Send({"SELECT", std::to_string(m_address.db)}, [this](const RedisReply& r) {
                if (r.IsError())
                    Fail(QStringLiteral("SELECT %1: %2")
                             .arg(m_address.db)
                             .arg(QString::fromStdString(r.text)));
            });
        emit Opened();
    });
    connect(socket, &QTcpSocket::readyRead, this, &RedisLink::OnReadyRead);
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, socket] { Fail(socket->errorString()); });
    connect(socket, &QTcpSocket::disconnected, this,
            [this] { Fail(QStringLiteral("the connection was closed")); });
    if (m_stallMs > 0) m_stall.start(m_stallMs);
    socket->connectToHost(address.host, static_cast<quint16>(address.port));
}

void RedisLink::Close() {
    // Tells OnReadyRead that the connection it was reading from is gone, even if a new one has
    // been opened meanwhile.
    ++m_generation;
    m_open = false;
    m_stall.stop();
    m_waiting.clear();
    m_out.clear();
    m_reader = RedisReplyReader();
    if (m_socket) {
        // Comes before abort(), whose signals would otherwise end up in Fail.
        m_socket->disconnect(this);
        m_socket->abort();
        // It may be the sender of the signal being handled.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void RedisLink::Fail(const QString& why) {
    // A link already closed has nothing left to fail, so Closed comes at most once for each Open.
    if (!m_socket) return;
    Close();
    emit Closed(why);
}

bool RedisLink::Send(std::vector<std::string> args, Done done) {
    if (!m_open) return false;
    EncodeRedisCommand(args, &m_out);
    m_waiting.push_back(std::move(done));
    // Later commands do not restart the watch, or steady sending would hide a server that has gone
    // silent.
    if (m_waiting.size() == 1) Watch();
    if (!m_flushQueued) {
        m_flushQueued = true;
        // Several sends in one turn of the event loop thus share a single write.
        QMetaObject::invokeMethod(this, &RedisLink::Flush, Qt::QueuedConnection);
    }
    return true;
}

void RedisLink::Flush() {
    m_flushQueued = false;
    if (!m_socket || m_out.empty()) return;
    m_socket->write(m_out.data(), static_cast<qint64>(m_out.size()));
    m_out.clear();
}

void RedisLink::Watch() {
    if (m_stallMs <= 0) return;
    if (m_waiting.empty())
        m_stall.stop();
    else
        m_stall.start(m_stallMs);
}

void RedisLink::OnReadyRead() {
    const quint64 generation = m_generation;
    QPointer<RedisLink> self(this);
    // Qt does not signal again for bytes already buffered: take them all.
    while (m_socket && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->readAll();
        m_reader.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    for (;;) {
        RedisReply reply;
        const auto result = m_reader.Next(&reply);
        if (result == RedisReplyReader::Result::NeedMore) break;
        if (result == RedisReplyReader::Result::Malformed) {
            Fail(QStringLiteral("the server sent what is no reply"));
            return;
        }
        if (m_waiting.empty()) {
            Fail(QStringLiteral("the server sent a reply nobody asked for"));
            return;
        }
        // Taken off the queue before it runs, as the callback may itself send or close. An empty
        // one still holds a place, which keeps replies and callbacks in step.
        Done done = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (done) done(reply);
        // The callback may have closed the link, opened a new one or deleted it.
        if (!self || generation != m_generation) return;
    }
    // Something has arrived, so the time starts anew for the replies still owed, or stops when
    // there are none.
    Watch();
}
