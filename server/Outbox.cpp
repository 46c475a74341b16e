// The connections with output waiting.
#include "server/Outbox.h"

#include <QThread>
#include <algorithm>

#include "server/ClientSession.h"
#include "server/SocketWrites.h"

namespace {
// Below this many connections in a turn the writes are not worth handing to other threads.
constexpr size_t kShareFrom = 256;
}  // namespace

Outbox::Outbox(QObject* parent) : QObject(parent) {
    m_writers.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 0, 3));
}

Outbox::~Outbox() { m_writers.waitForDone(); }

void Outbox::Add(ClientSession* s) {
    m_waiting.emplace_back(s);
    if (m_posted) return;
    m_posted = true;
    // A queued call runs after the socket events already taken in this turn.
    QMetaObject::invokeMethod(this, &Outbox::WriteAll, Qt::QueuedConnection);
}

void Outbox::WriteAll() {
    m_posted = false;
    // Writing may queue more output (a record download refills); that waits for the next turn.
    const std::vector<QPointer<ClientSession>> waiting = std::move(m_waiting);
    m_waiting.clear();
    std::vector<ClientSession*> sessions;
    std::vector<QByteArray> bytes;
    std::vector<SocketWrite> writes;
    sessions.reserve(waiting.size());
    bytes.reserve(waiting.size());
    writes.reserve(waiting.size());
    for (const auto& s : waiting) {
        if (!s) continue;
        s->m_inOutbox = false;
        QByteArray out = s->TakeForWrite();
        if (out.isEmpty()) continue;
        writes.push_back({s->Descriptor(), out.constData(), out.size()});
        sessions.push_back(s);
        bytes.push_back(std::move(out));
    }
    // The other threads only write to descriptors; everything else stays on this one, which
    // waits for them.
    const size_t parts =
        writes.size() < kShareFrom ? 1 : static_cast<size_t>(m_writers.maxThreadCount()) + 1;
    const size_t step = (writes.size() + parts - 1) / parts;
    const std::span<SocketWrite> all(writes);
    int started = 0;
    for (size_t p = 1; p < parts; ++p) {
        const size_t from = std::min(writes.size(), p * step);
        const size_t to = std::min(writes.size(), from + step);
        if (from >= to) continue;
        m_writers.start([this, part = all.subspan(from, to - from)] {
            WriteEach(part);
            m_written.release();
        });
        ++started;
    }
    WriteEach(all.first(std::min(writes.size(), step)));
    // Not waitForDone(): that ends the threads, and each turn would start new ones, each with
    // a new ring.
    m_written.acquire(started);
    for (size_t i = 0; i < writes.size(); ++i) sessions[i]->Written(bytes[i], writes[i].sent);
}
