// Writing one turn's output to many sockets, batched through io_uring where the kernel allows.
#include "server/SocketWrites.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "server/ClientSession.h"

#ifdef VOREL_HAVE_URING
#include <liburing.h>
#endif

namespace {

void SendEach(std::span<SocketWrite> writes) {
    for (SocketWrite& w : writes) w.sent = ClientSession::WriteNow(w.fd, w.data, w.size);
}

#ifdef VOREL_HAVE_URING
// Fewer writes than this are not worth setting up a batch for.
constexpr size_t kBatchFrom = 8;
constexpr unsigned kEntries = 1024;
constexpr qsizetype kUnanswered = -2;

class Ring {
public:
    Ring() {
        io_uring_params p{};
        p.flags = IORING_SETUP_SUBMIT_ALL | IORING_SETUP_COOP_TASKRUN | IORING_SETUP_SINGLE_ISSUER;
        int r = io_uring_queue_init_params(kEntries, &m_ring, &p);
        if (r == -EINVAL) {
            // A kernel older than these flags.
            p = {};
            r = io_uring_queue_init_params(kEntries, &m_ring, &p);
        }
        if (r < 0) {
            // No io_uring here, or not for us (a sandbox, or the administrator's setting).
            return;
        }
        io_uring_probe* probe = io_uring_get_probe_ring(&m_ring);
        const bool canSend = probe && io_uring_opcode_supported(probe, IORING_OP_SEND);
        if (probe) io_uring_free_probe(probe);
        if (!canSend) {
            io_uring_queue_exit(&m_ring);
            return;
        }
        m_usable = true;
    }
    ~Ring() { Close(); }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    bool Usable() const { return m_usable; }

    void Write(std::span<SocketWrite> writes) {
        for (SocketWrite& w : writes) w.sent = kUnanswered;
        size_t at = 0;
        while (m_usable && at < writes.size()) {
            const size_t n = std::min<size_t>(kEntries, writes.size() - at);
            WriteBatch(writes.subspan(at, n));
            at += n;
        }
        // What the ring did not answer (it failed midway) goes the plain way.
        for (SocketWrite& w : writes)
            if (w.sent == kUnanswered) w.sent = ClientSession::WriteNow(w.fd, w.data, w.size);
    }

private:
    void WriteBatch(std::span<SocketWrite> batch) {
        for (size_t i = 0; i < batch.size(); ++i) {
            io_uring_sqe* sqe = io_uring_get_sqe(&m_ring);
            io_uring_prep_send(sqe, batch[i].fd, batch[i].data, static_cast<size_t>(batch[i].size),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            io_uring_sqe_set_data64(sqe, i);
        }
        size_t submitted = 0;
        while (submitted < batch.size()) {
            const int r = io_uring_submit(&m_ring);
            if (r == -EINTR) continue;
            if (r <= 0) break;
            submitted += static_cast<size_t>(r);
        }
        // A send that cannot go at once is answered at once (MSG_DONTWAIT), so every write
        // taken in has its answer by now; waiting for one only guards against the unforeseen.
        for (size_t answered = 0; answered < submitted; ++answered) {
            io_uring_cqe* cqe = nullptr;
            if (io_uring_wait_cqe(&m_ring, &cqe) != 0) {
                Close();
                return;
            }
            SocketWrite& w = batch[static_cast<size_t>(io_uring_cqe_get_data64(cqe))];
            const int res = cqe->res;
            io_uring_cqe_seen(&m_ring, cqe);
            if (res >= 0)
                w.sent = res;
            else if (res == -EAGAIN || res == -EWOULDBLOCK)
                w.sent = 0;
            // Anything else is asked again the plain way, whose answer is the one that counts.
        }
        // Entries the kernel did not take would go out with a later batch: no more batches.
        if (submitted < batch.size()) Close();
    }

    void Close() {
        if (!m_usable) return;
        m_usable = false;
        io_uring_queue_exit(&m_ring);
    }

    io_uring m_ring{};
    bool m_usable = false;
};

Ring& ThreadRing() {
    thread_local Ring ring;
    return ring;
}
#endif

}  // namespace

void WriteEach(std::span<SocketWrite> writes, WriteVia via) {
#ifdef VOREL_HAVE_URING
    if (via == WriteVia::Best && writes.size() >= kBatchFrom && ThreadRing().Usable()) {
        ThreadRing().Write(writes);
        return;
    }
#else
    (void)via;
#endif
    SendEach(writes);
}

bool BatchesWritten() {
#ifdef VOREL_HAVE_URING
    return ThreadRing().Usable();
#else
    return false;
#endif
}
