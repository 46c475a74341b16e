// One client connection.
#include "server/ClientSession.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/protocol/ServerMessages.h"
#include "server/Outbox.h"

namespace {
std::string PeerText(int fd) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return "-";
    const QHostAddress a(reinterpret_cast<const sockaddr*>(&peer));
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    return (isV4 ? QHostAddress(v4) : a).toString().toStdString();
}

constexpr size_t kFrameHeader = 5;

// Output gathered beyond this is written at once instead of at the end of the turn.
constexpr qsizetype kWriteAt = 4 * 1024;
}  // namespace

ClientSession::ClientSession(qintptr descriptor, qint64 number, qint64 maxUnsentBytes,
                             Outbox& outbox, QObject* parent)
    : QObject(parent),
      m_fd(static_cast<int>(descriptor)),
      m_number(number),
      m_outbox(outbox),
      m_address(PeerText(m_fd)),
      m_maxUnsent(maxUnsentBytes) {
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    // Each turn's output is one write; it should leave at once, not wait for an earlier ack.
    const int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_heard.start();
    m_connected.start();
    m_outbox.Reads().Watch(m_fd, [this] { ReadFrames(); });
}

ClientSession::~ClientSession() {
    m_writable.reset();
    if (m_fd >= 0) {
        m_outbox.Reads().Forget(m_fd);
        ::close(m_fd);
    }
}

void ClientSession::ReadFrames() {
    char buf[4096];
    while (m_fd >= 0) {
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            // The client hung up, or the connection broke.
            Shut();
            return;
        }
        // Once closing, what still comes is read only to see the end of it.
        if (m_state == State::Closing) continue;
        m_reader.Append(std::string_view(buf, static_cast<size_t>(n)));
        while (auto text = m_reader.Next()) {
            if (m_state == State::Closing) break;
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
    MakeRoom(static_cast<qsizetype>(header.size() + head.size() + tail.size()));
    m_out.append(header.data(), header.size());
    m_out.append(head.data(), static_cast<qsizetype>(head.size()));
    m_out.append(tail.data(), static_cast<qsizetype>(tail.size()));
    Queued();
}

void ClientSession::SendFrames(std::string_view frames) {
    while (frames.size() >= kFrameHeader) {
        std::uint32_t count = 0;
        for (size_t i = 0; i < 4; ++i)
            count |= std::uint32_t(static_cast<unsigned char>(frames[i])) << (8 * i);
        const size_t size = std::min(frames.size(), kFrameHeader + count - 1);
        if (!MayQueue()) return;
        MakeRoom(static_cast<qsizetype>(size));
        m_out.append(frames.data(), static_cast<qsizetype>(size));
        Queued();
        frames.remove_prefix(size);
    }
}

void ClientSession::SendFrame(const QByteArray& frame) {
    if (!MayQueue()) return;
    if (m_out.isEmpty()) {
        // Shared, not copied: a relay to a room is usually one text for each member.
        m_out = frame;
    } else {
        MakeRoom(frame.size());
        m_out.append(frame.constData(), frame.size());
    }
    Queued();
}

void ClientSession::MakeRoom(qsizetype more) {
    if (m_out.isDetached() && m_out.capacity() - m_out.size() >= more) return;
    // A turn that brings a second text often brings many: room for all until the write.
    const qsizetype want = m_out.isEmpty() ? more : std::max(m_out.size() + more, kWriteAt + 1100);
    m_out.reserve(want);
}

bool ClientSession::MayQueue() {
    // Within a turn only a write can change what the kernel holds back, and a write empties
    // the queue; so the checks are needed only for the first text after one.
    if (!m_out.isEmpty()) return true;
    if (m_aborting || m_fd < 0 || m_closeRequested) return false;
    // What the kernel would not take at the last write is what the client has not read.
    if (Backlog() > m_maxUnsent) {
        Abort();
        return false;
    }
    return true;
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

qsizetype ClientSession::WriteNow(int fd, const char* data, qsizetype size) {
    while (true) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
}

void ClientSession::Flush() {
    const QByteArray out = TakeForWrite();
    if (!out.isEmpty()) Written(out, WriteNow(m_fd, out.constData(), out.size()));
}

QByteArray ClientSession::TakeForWrite() {
    if (m_out.isEmpty()) return {};
    QByteArray out = std::exchange(m_out, QByteArray());
    if (m_fd < 0 || m_aborting) return {};
    if (Backlog() > 0) {
        // Behind what the kernel refused before.
        m_backlog.append(out);
        return {};
    }
    return out;
}

void ClientSession::Written(const QByteArray& out, qsizetype sent) {
    if (sent < 0) {
        Abort();
        return;
    }
    if (sent == out.size()) {
        if (!m_pendingRecord.empty()) PumpDownload();
        return;
    }
    m_backlog = out;
    m_backlogAt = sent;
    if (!m_writable) {
        m_writable = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
        connect(m_writable.get(), &QSocketNotifier::activated, this, &ClientSession::WriteBacklog);
    }
    m_writable->setEnabled(true);
}

void ClientSession::WriteBacklog() {
    if (m_fd < 0) return;
    const qsizetype sent = WriteNow(m_fd, m_backlog.constData() + m_backlogAt, Backlog());
    if (sent < 0) {
        Abort();
        return;
    }
    m_backlogAt += sent;
    if (Backlog() == 0) {
        m_backlog = QByteArray();
        m_backlogAt = 0;
        m_writable->setEnabled(false);
        if (m_closeRequested) {
            Shut();
            return;
        }
    } else if (m_backlogAt >= 64 * 1024) {
        m_backlog.remove(0, m_backlogAt);
        m_backlogAt = 0;
    }
    if (sent > 0 && !m_pendingRecord.empty()) PumpDownload();
}

void ClientSession::Close() {
    if (m_closeRequested || m_fd < 0) return;
    Flush();
    m_closeRequested = true;
    m_state = State::Closing;
    // Nothing more is read; the socket closes once the kernel has taken everything.
    m_outbox.Reads().Forget(m_fd);
    if (Backlog() == 0) Shut();
}

void ClientSession::Abort() {
    if (m_aborting || m_fd < 0) return;
    m_aborting = true;
    // What was said before the cut still goes out, as far as the kernel takes it now.
    if (!m_out.isEmpty() && Backlog() == 0) WriteNow(m_fd, m_out.constData(), m_out.size());
    m_out.clear();
    m_backlog.clear();
    m_backlogAt = 0;
    m_state = State::Closing;
    m_outbox.Reads().Forget(m_fd);
    if (m_writable) m_writable->setEnabled(false);
    // The caller may be in the middle of a broadcast; the session is gone in the next turn.
    QTimer::singleShot(0, this, &ClientSession::Shut);
}

void ClientSession::Shut() {
    if (m_fd >= 0) {
        m_outbox.Reads().Forget(m_fd);
        if (m_writable) m_writable->setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
        m_out.clear();
        m_backlog.clear();
        m_backlogAt = 0;
    }
    m_state = State::Closing;
    if (m_goneSent) return;
    m_goneSent = true;
    emit Gone(this);
}

void ClientSession::KeepAliveReceived() {
    if (m_keepAliveOut) {
        m_keepAliveOut = false;
        return;
    }
    m_keepAliveOut = true;
    Send(ServerMessages::KeepAlive());
}

void ClientSession::ProbeWhenSilent(qint64 afterMs) {
    if (m_probed || Silence() < afterMs) return;
    m_probed = true;
    m_keepAliveOut = true;
    Send(ServerMessages::KeepAlive());
}

void ClientSession::StartDownload(std::vector<std::string> lines, qint64 lowBytes) {
    m_pendingRecord.assign(std::make_move_iterator(lines.begin()),
                           std::make_move_iterator(lines.end()));
    m_downloadLow = lowBytes;
    PumpDownload();
}

void ClientSession::PumpDownload() {
    // A long record goes out as the socket takes it, within the client's output bound.
    // Sending flushes, which reports progress at once and would come back here.
    if (m_pumping) return;
    m_pumping = true;
    while (!m_pendingRecord.empty() && Unsent() < m_downloadLow && m_state != State::Closing) {
        const std::string line = std::move(m_pendingRecord.front());
        m_pendingRecord.pop_front();
        Send(ServerMessages::RecordLine(line));
    }
    m_pumping = false;
}
