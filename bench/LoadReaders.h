// The load's side of many loopback connections: several threads reading them with epoll and
// scanning frames in place, so that the sender, not the load, is the bound. Shared by the server
// load and the send-floor benchmarks, so that both charge the sender the same receiving side.
#pragma once

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/protocol/Frame.h"

namespace load {

using Clock = std::chrono::steady_clock;

struct Client {
    int fd = -1;
    std::string pending;  // bytes of a frame not complete yet; only its reader touches it
    std::atomic<bool> stalled{false};  // stops reading once seated (or its server is gone)
    std::atomic<bool> ready{false};
    std::atomic<bool> closed{false};
    std::atomic<int> seen{0};  // relayed texts: moves, clears, chat
    std::atomic<int64_t> lastSeenNs{0};
};

class Readers {
public:
    // Polling: while texts flow a reader polls instead of sleeping, as a client on its own
    // machine would cost the sender nothing to wake. Sleeping: each reader sleeps in epoll_wait
    // until data comes, so the sender's writes wake it.
    enum class Wait { Polling, Sleeping };

    Readers(int clients, int threads, Wait wait = Wait::Polling)
        : m_count(clients),
          m_threads(threads),
          m_wait(wait),
          m_clients(std::make_unique<Client[]>(static_cast<size_t>(clients))) {}
    ~Readers() { Stop(); }
    Readers(const Readers&) = delete;
    Readers& operator=(const Readers&) = delete;

    void Start() {
        for (int k = 0; k < m_threads; ++k) {
            m_epolls.push_back(epoll_create1(0));
            m_running.emplace_back([this, k] { Read(k); });
        }
    }

    // Ends the threads and closes every client's descriptor.
    void Stop() {
        m_stop = true;
        for (auto& t : m_running) t.join();
        m_running.clear();
        for (int i = 0; i < m_count; ++i)
            if (m_clients[i].fd >= 0) close(std::exchange(m_clients[i].fd, -1));
        for (int e : m_epolls) close(e);
        m_epolls.clear();
    }

    void SetWait(Wait wait) { m_wait = wait; }
    int Count() const { return m_count; }
    Client& operator[](int i) { return m_clients[static_cast<size_t>(i)]; }
    long Texts() const { return m_texts.load(); }
    int Ready() const { return m_ready.load(); }
    int Closed() const {
        int n = 0;
        for (int i = 0; i < m_count; ++i) n += m_clients[i].closed ? 1 : 0;
        return n;
    }

    // Client `i` reads `fd` from now on.
    void Watch(int i, int fd, bool stalled) {
        Client& c = m_clients[static_cast<size_t>(i)];
        c.fd = fd;
        c.stalled = stalled;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(m_epolls[static_cast<size_t>(i % m_threads)], EPOLL_CTL_ADD, fd, &ev);
    }

    // Waits until `n` clients have seen their "[200]00".
    bool WaitReady(int n) {
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        int now;
        while ((now = m_ready.load()) < n) {
            if (Clock::now() > deadline) return false;
            m_ready.wait(now);
        }
        return true;
    }

    // Waits until every client but the stalled ones has seen `want` relayed texts; appends
    // their latencies since `sent` in microseconds.
    bool WaitSeen(int want, Clock::time_point sent, std::vector<double>* latencies) {
        const auto deadline = sent + std::chrono::seconds(20);
        for (int i = 0; i < m_count; ++i) {
            Client& c = m_clients[static_cast<size_t>(i)];
            if (c.stalled) continue;
            while (c.seen.load() < want) {
                if (c.closed || Clock::now() > deadline) return false;
                std::this_thread::yield();
            }
            const auto at = Clock::time_point(Clock::duration(c.lastSeenNs.load()));
            latencies->push_back(std::chrono::duration<double, std::micro>(at - sent).count());
        }
        return true;
    }

private:
    void Read(int k) {
        epoll_event events[512];
        std::vector<char> buf(1 << 16);
        auto lastBusy = Clock::now();
        const int epoll = m_epolls[static_cast<size_t>(k)];
        while (!m_stop) {
            const bool flowing =
                m_wait == Wait::Polling && Clock::now() - lastBusy < std::chrono::milliseconds(2);
            const int n = epoll_wait(epoll, events, 512, flowing ? 0 : 20);
            if (n > 0) lastBusy = Clock::now();
            long texts = 0;
            for (int e = 0; e < n; ++e) {
                Client& c = m_clients[events[e].data.u32];
                if (c.stalled && c.ready) {
                    // Stops reading: the sender must hold its output, then cut it off.
                    epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
                    continue;
                }
                while (true) {
                    const ssize_t r = read(c.fd, buf.data(), buf.size());
                    if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
                        c.closed = true;
                        epoll_ctl(epoll, EPOLL_CTL_DEL, c.fd, nullptr);
                        break;
                    }
                    if (r < 0) break;
                    c.pending.append(buf.data(), static_cast<size_t>(r));
                }
                texts += Scan(c);
            }
            if (texts) m_texts += texts;
        }
    }

    // Takes the complete frames off the front of c.pending; returns how many.
    long Scan(Client& c) {
        const std::string& p = c.pending;
        size_t at = 0;
        long texts = 0;
        int watched = 0;
        bool ready = false;
        while (p.size() - at >= 5) {
            uint32_t count = 0;
            std::memcpy(&count, p.data() + at, 4);  // little-endian, as this machine is
            if (count == 0 || count > kReceiveBuffer) {
                c.closed = true;
                break;
            }
            if (p.size() - at < 4 + count) break;
            const std::string_view text(p.data() + at + 5, count - 1);
            if (text.starts_with("[200]00")) ready = true;
            if (text.starts_with("[202]00") || text.starts_with("[207]00") ||
                text.starts_with("[100]00"))
                ++watched;
            at += 4 + count;
            ++texts;
        }
        c.pending.erase(0, at);
        if (watched) {
            c.lastSeenNs = Clock::now().time_since_epoch().count();
            c.seen += watched;
        }
        if (ready && !c.ready.exchange(true)) {
            ++m_ready;
            m_ready.notify_all();
        }
        return texts;
    }

    int m_count;
    int m_threads;
    std::atomic<Wait> m_wait;
    std::unique_ptr<Client[]> m_clients;
    std::vector<int> m_epolls;
    std::vector<std::thread> m_running;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_ready{0};
    std::atomic<long> m_texts{0};
};

}  // namespace load
