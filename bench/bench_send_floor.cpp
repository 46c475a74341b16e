// The floor under a relay to a crowd: one move's frame written to each of 5,000 (or
// VOREL_LOAD_CLIENTS) loopback TCP connections from a tight loop, read by the load's reader
// threads (LoadReaders.h). The writing threads' user plus kernel CPU per write is what any server
// pays per recipient on this kernel; on loopback it includes the receiving side's TCP work and
// the wake-up of its reader, which run in the writer's system call. The variants show what the
// write's options change: low delay, the flags the server writes with, readers that poll or sleep,
// several writing threads, batched io_uring submissions and zero-copy writes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#ifdef VOREL_BENCH_URING
#include <liburing.h>
#endif

#include "LoadReaders.h"

namespace {

using load::Clock;

// What one round writes with; every iteration writes one round of each, in turn, to the same
// connections, so that the figures are paired and a busy machine shifts them all alike.
enum class Way {
    Send,
    SendNoFlags,
    SendNagle,
    SendReadersAsleep,
    SendFourThreads,
    SendFourThreadsReadersAsleep,
    Uring,
    UringFixed,
    ZeroCopy,
    Count
};
constexpr const char* kWayNames[] = {"send",           "send_no_flags",
                                     "send_nagle",     "send_readers_asleep",
                                     "send_4_threads", "send_4_threads_readers_asleep",
                                     "uring",          "uring_fixed_files",
                                     "zero_copy"};
constexpr int kWays = static_cast<int>(Way::Count);
constexpr int kServerFlags = MSG_NOSIGNAL | MSG_DONTWAIT;

int Clients() {
    const char* v = std::getenv("VOREL_LOAD_CLIENTS");
    return std::clamp(v ? std::atoi(v) : 5000, 1, 20000);
}

double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// `count` connected pairs: the accepted ends (the server's side) and the load's ends, watched by
// `readers`.
bool Connect(int count, load::Readers& readers, std::vector<int>* accepted) {
    rlimit l{};
    getrlimit(RLIMIT_NOFILE, &l);
    l.rlim_cur = l.rlim_max;
    setrlimit(RLIMIT_NOFILE, &l);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        close(listener);
        return false;
    }
    const int one = 1;
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            close(listener);
            return false;
        }
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        const int server = accept(listener, nullptr, nullptr);
        if (server < 0) {
            close(fd);
            close(listener);
            return false;
        }
        fcntl(server, F_SETFL, O_NONBLOCK);
        // Low delay, as the server sets it.
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        accepted->push_back(server);
        readers.Watch(i, fd, false);
    }
    close(listener);
    return true;
}

// Writes `frame` to fds[from, to); how many writes did not take the whole frame.
int SendRange(const std::vector<int>& fds, size_t from, size_t to, const std::string& frame,
              int flags) {
    int short_ = 0;
    for (size_t i = from; i < to; ++i)
        if (::send(fds[i], frame.data(), frame.size(), flags) != static_cast<ssize_t>(frame.size()))
            ++short_;
    return short_;
}

// As the server shares a big turn's writes: this thread writes the first part. The CPU of all.
int SendThreads(const std::vector<int>& fds, const std::string& frame, int threads, double* cpuUs) {
    const size_t step =
        (fds.size() + static_cast<size_t>(threads) - 1) / static_cast<size_t>(threads);
    std::vector<double> cpu(static_cast<size_t>(threads));
    std::vector<int> short_(static_cast<size_t>(threads));
    const auto part = [&](size_t p) {
        const double before = ThreadCpuUs();
        const size_t from = std::min(fds.size(), p * step);
        short_[p] = SendRange(fds, from, std::min(fds.size(), from + step), frame, kServerFlags);
        cpu[p] = ThreadCpuUs() - before;
    };
    std::vector<std::thread> helpers;
    for (size_t p = 1; p < static_cast<size_t>(threads); ++p) helpers.emplace_back(part, p);
    part(0);
    for (auto& h : helpers) h.join();
    int total = 0;
    for (size_t p = 0; p < static_cast<size_t>(threads); ++p) {
        *cpuUs += cpu[p];
        total += short_[p];
    }
    return total;
}

int SendZeroCopy(const std::vector<int>& fds, const std::string& frame, int flags) {
    int short_ = 0;
    for (int fd : fds) {
        iovec v{const_cast<char*>(frame.data()), frame.size()};
        msghdr m{};
        m.msg_iov = &v;
        m.msg_iovlen = 1;
        if (sendmsg(fd, &m, flags | MSG_ZEROCOPY) != static_cast<ssize_t>(frame.size())) ++short_;
    }
    // The completions must be taken off each socket's error queue before the frame may change,
    // or the socket's option memory runs out: one more system call per recipient.
    char control[128];
    for (int fd : fds) {
        msghdr m{};
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        while (recvmsg(fd, &m, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0) m.msg_controllen = sizeof control;
    }
    return short_;
}

#ifdef VOREL_BENCH_URING
constexpr unsigned kRing = 4096;

// All of a round's writes through one ring: a system call per kRing writes.
int SendUring(io_uring& ring, const std::vector<int>& fds, const std::string& frame, int flags,
              bool fixed) {
    int short_ = 0;
    size_t at = 0;
    while (at < fds.size()) {
        const size_t n = std::min<size_t>(kRing, fds.size() - at);
        for (size_t i = 0; i < n; ++i) {
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            io_uring_prep_send(sqe, fixed ? static_cast<int>(at + i) : fds[at + i], frame.data(),
                               frame.size(), flags);
            if (fixed) sqe->flags |= IOSQE_FIXED_FILE;
        }
        io_uring_submit_and_wait(&ring, static_cast<unsigned>(n));
        size_t reaped = 0;
        while (reaped < n) {
            io_uring_cqe* cqe = nullptr;
            if (io_uring_wait_cqe(&ring, &cqe) != 0) return static_cast<int>(fds.size());
            if (cqe->res != static_cast<int>(frame.size())) ++short_;
            io_uring_cqe_seen(&ring, cqe);
            ++reaped;
        }
        at += n;
    }
    return short_;
}
#endif

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The iteration time is the slowest reader's latency in the round of plain server writes.
void LowDelay(const std::vector<int>& fds, int on) {
    for (int fd : fds) setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Readers that sleep until data comes, from a moment after this on; or that poll again.
void ReadersAsleep(load::Readers& readers, bool asleep) {
    readers.SetWait(asleep ? load::Readers::Wait::Sleeping : load::Readers::Wait::Polling);
    if (asleep) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void BM_SendFloor(benchmark::State& state) {
    const int count = Clients();
    load::Readers readers(count, 6);
    readers.Start();
    std::vector<int> fds;
    if (!Connect(count, readers, &fds)) {
        state.SkipWithError("could not connect the load");
        return;
    }
    const int one = 1;
    for (int fd : fds) setsockopt(fd, SOL_SOCKET, SO_ZEROCOPY, &one, sizeof one);
    bool skip[kWays] = {};
#ifdef VOREL_BENCH_URING
    io_uring ring{};
    io_uring fixedRing{};
    const bool uring = io_uring_queue_init(kRing, &ring, 0) == 0;
    const bool fixed = io_uring_queue_init(kRing, &fixedRing, 0) == 0 &&
                       io_uring_register_files(&fixedRing, fds.data(), fds.size()) == 0;
    skip[static_cast<int>(Way::Uring)] = !uring;
    skip[static_cast<int>(Way::UringFixed)] = !fixed;
#else
    skip[static_cast<int>(Way::Uring)] = skip[static_cast<int>(Way::UringFixed)] = true;
#endif
    const std::string frame = EncodeFrame("[202]000HH{LoadTeacher}");
    std::vector<double> latencies;
    std::vector<double> cpu[kWays];  // microseconds per write, one per round
    int short_ = 0;
    int n = 0;
    int rounds = 0;
    for (auto _ : state) {
        for (int k = 0; k < kWays; ++k) {
            // Each iteration starts with another way, so none always follows the same one.
            const int w = (k + n) % kWays;
            if (skip[w]) continue;
            const Way way = static_cast<Way>(w);
            if (way == Way::SendNagle) LowDelay(fds, 0);
            const bool asleep =
                way == Way::SendReadersAsleep || way == Way::SendFourThreadsReadersAsleep;
            if (asleep) ReadersAsleep(readers, true);
            const auto sent = Clock::now();
            double used = 0;
            const double before = ThreadCpuUs();
            switch (way) {
                case Way::Send:
                case Way::SendNagle:
                case Way::SendReadersAsleep:
                    short_ += SendRange(fds, 0, fds.size(), frame, kServerFlags);
                    break;
                case Way::SendNoFlags:
                    short_ += SendRange(fds, 0, fds.size(), frame, 0);
                    break;
                case Way::SendFourThreads:
                case Way::SendFourThreadsReadersAsleep:
                    short_ += SendThreads(fds, frame, 4, &used);
                    break;
#ifdef VOREL_BENCH_URING
                case Way::Uring:
                    short_ += SendUring(ring, fds, frame, kServerFlags, false);
                    break;
                case Way::UringFixed:
                    short_ += SendUring(fixedRing, fds, frame, kServerFlags, true);
                    break;
#endif
                case Way::ZeroCopy:
                    short_ += SendZeroCopy(fds, frame, kServerFlags);
                    break;
                default:
                    break;
            }
            if (way != Way::SendFourThreads && way != Way::SendFourThreadsReadersAsleep)
                used = ThreadCpuUs() - before;
            cpu[w].push_back(used / count);
            std::vector<double> round;
            if (!readers.WaitSeen(++rounds, sent, &round)) {
                state.SkipWithError("a frame did not reach every reader in time");
                break;
            }
            if (way == Way::SendNagle) LowDelay(fds, 1);
            if (asleep) ReadersAsleep(readers, false);
            if (static_cast<Way>(w) == Way::Send) {
                state.SetIterationTime(*std::max_element(round.begin(), round.end()) / 1e6);
                latencies.insert(latencies.end(), round.begin(), round.end());
            }
        }
        ++n;
    }
#ifdef VOREL_BENCH_URING
    if (uring) io_uring_queue_exit(&ring);
    if (fixed) io_uring_queue_exit(&fixedRing);
#endif
    readers.Stop();
    for (int fd : fds) close(fd);
    state.counters["clients"] = count;
    state.counters["short_writes"] = short_;
    std::sort(latencies.begin(), latencies.end());
    state.counters["p99_ms"] =
        latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100] / 1000;
    // Medians of the rounds: the CPU per write, and against the plain write of the same iteration.
    for (int w = 0; w < kWays; ++w) {
        if (cpu[w].empty()) continue;
        state.counters[std::string("us_") + kWayNames[w]] = Median(cpu[w]);
        if (w == static_cast<int>(Way::Send)) continue;
        std::vector<double> ratio;
        const auto& base = cpu[static_cast<int>(Way::Send)];
        for (size_t i = 0; i < std::min(base.size(), cpu[w].size()); ++i)
            ratio.push_back(cpu[w][i] / base[i]);
        state.counters[std::string("x_") + kWayNames[w]] = Median(ratio);
    }
}

BENCHMARK(BM_SendFloor)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
