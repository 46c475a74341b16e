// Load on a real vorel-server over loopback: seating N guests in the classroom (1,000 and 5,000,
// or VOREL_LOAD_CLIENTS), the server's CPU for it and its memory per idle client, the latency of
// a teacher's move relayed to all of them, and readers that stall while chat flows (100). The
// server runs as its own process from the build tree (or VOREL_SERVER), with a throw-away data
// folder. The load reads on several threads with epoll (LoadReaders.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LoadProcess.h"
#include "LoadReaders.h"
#include "core/protocol/Frame.h"

extern char** environ;

namespace {

using load::Clock;

using load::ConnectTo;
using load::CpuMs;
using load::EnvInt;
using load::Percentile;
using load::ReadPort;
using load::RssKb;
using load::SendText;
using load::ServerPath;
using load::Spawn;

class Load {
public:
    Load(int clients, int readers) : m_count(clients), m_readers(clients + 1, readers) {}
    ~Load() { Stop(); }

    bool Start() {
        rlimit l{};
        getrlimit(RLIMIT_NOFILE, &l);
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
        char tmpl[] = "/tmp/vorel-load-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        m_dir = tmpl;
        const std::string log = m_dir + "/server.log";
        const pid_t add =
            Spawn({ServerPath(), "--data", m_dir, "user", "add", "LoadTeacher", "--level", "4"},
                  "loadpw\n", log);
        int status = 0;
        if (add < 0 || waitpid(add, &status, 0) != add || status != 0) return false;
        // The load's requests come faster than real ones: no budgets.
        m_pid = Spawn({ServerPath(), "--data", m_dir, "--listen", "127.0.0.1:0",
                       "--max-per-address", std::to_string(m_count + 10), "--max-clients",
                       std::to_string(m_count + 10), "--board-rate", "0", "--chat-rate", "0"},
                      "", log);
        m_port = m_pid > 0 ? ReadPort(log) : -1;
        if (m_port <= 0) return false;
        m_readers.Start();
        return true;
    }

    void Stop() {
        m_readers.Stop();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
        m_dir.clear();
    }

    long ServerRssKb() const { return RssKb(m_pid); }
    double ServerCpuMs() const { return CpuMs(m_pid); }
    long Texts() const { return m_readers.Texts(); }
    int Closed() const { return m_readers.Closed(); }
    // Reads what the stalled clients were sent until the server's end of it; how many were
    // cut off (the others still have the connection when a second passes without data).
    int StalledCutOff() {
        int cut = 0;
        std::vector<char> buf(1 << 16);
        for (int i = 0; i < m_count; ++i) {
            load::Client& c = m_readers[i];
            if (!c.stalled) continue;
            pollfd p{c.fd, POLLIN, 0};
            while (poll(&p, 1, 1000) > 0) {
                const ssize_t r = read(c.fd, buf.data(), buf.size());
                if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
                    ++cut;
                    break;
                }
            }
        }
        return cut;
    }

    // The teacher first, then every guest: logged in and in the classroom. At most `window`
    // guests are on their way at a time, as a crowd arriving would be.
    bool SeatTeacher() { return Seat(m_count, "[000]{LoadTeacher}<loadpw>021", false); }
    bool SeatGuests(int window, int stalled) {
        for (int i = 0; i < m_count; ++i) {
            while (i - m_readers.Ready() >= window) {
                if (!m_readers.WaitReady(m_readers.Ready() + 1)) return false;
            }
            if (!Seat(i, "[000]{Guest}<>021", i < stalled, false)) return false;
        }
        return m_readers.WaitReady(m_count + 1);
    }

    // Waits until nothing has arrived for a while: the server has sent what seating caused.
    void WaitQuiet() {
        long last = -1;
        int still = 0;
        while (still < 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const long now = m_readers.Texts();
            still = now == last ? still + 1 : 0;
            last = now;
        }
    }

    // Sends `text` from the teacher and waits until every client but the stalled ones has
    // seen `want` relayed texts (moves, clears, chat); the latencies in microseconds.
    bool Broadcast(const std::string& text, int want, std::vector<double>* latencies) {
        const auto sent = Clock::now();
        SendText(m_readers[m_count].fd, text);
        return m_readers.WaitSeen(want, sent, latencies);
    }

private:
    bool Seat(int i, const std::string& login, bool stalled, bool wait = true) {
        const int fd = ConnectTo(m_port, stalled);
        if (fd < 0) return false;
        m_readers.Watch(i, fd, stalled);
        SendText(fd, login);
        SendText(fd, "[209]0");
        return !wait || m_readers.WaitReady(m_readers.Ready() + 1);
    }

    int m_count;
    load::Readers m_readers;
    std::string m_dir;
    pid_t m_pid = -1;
    int m_port = -1;
};

int Clients(const benchmark::State& state) {
    return std::clamp(EnvInt("VOREL_LOAD_CLIENTS", static_cast<int>(state.range(0))), 1, 5000);
}
int Readers() { return std::clamp(EnvInt("VOREL_LOAD_READERS", 6), 1, 32); }
int Window() { return std::max(1, EnvInt("VOREL_LOAD_WINDOW", 200)); }

struct Seated {
    double cpuMs = 0;
    double wallMs = 0;
    double kbPerClient = 0;
    long texts = 0;
};

// Starts a server and seats the teacher and `clients` guests; what seating the guests cost it.
bool Seat(Load& load, int clients, int stalled, Seated* out, benchmark::State& state) {
    if (!load.Start()) {
        state.SkipWithError("vorel-server did not start");
        return false;
    }
    if (!load.SeatTeacher()) {
        state.SkipWithError("the teacher was not seated");
        return false;
    }
    load.WaitQuiet();
    const long rss = load.ServerRssKb();
    const double cpu = load.ServerCpuMs();
    const long texts = load.Texts();
    const auto start = Clock::now();
    if (!load.SeatGuests(Window(), stalled)) {
        state.SkipWithError("the classroom did not fill");
        return false;
    }
    out->wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    load.WaitQuiet();
    out->cpuMs = load.ServerCpuMs() - cpu;
    out->kbPerClient = static_cast<double>(load.ServerRssKb() - rss) / clients;
    out->texts = load.Texts() - texts;
    if (load.Closed() > 0) {
        state.SkipWithError("guests were cut off while seating");
        return false;
    }
    return true;
}

void SetCommon(benchmark::State& state, int clients) {
    state.counters["clients"] = clients;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["readers"] = Readers();
}

// Server CPU to seat the guests; the iteration time is that CPU time.
void BM_ClassroomSeating(benchmark::State& state) {
    const int clients = Clients(state);
    Seated seated;
    for (auto _ : state) {
        Load load(clients, Readers());
        if (!Seat(load, clients, 0, &seated, state)) return;
        state.SetIterationTime(seated.cpuMs / 1000);
    }
    SetCommon(state, clients);
    state.counters["window"] = Window();
    state.counters["server_cpu_s"] = seated.cpuMs / 1000;
    state.counters["wall_s"] = seated.wallMs / 1000;
    state.counters["kb_per_idle_client"] = seated.kbPerClient;
    state.counters["texts_received"] = static_cast<double>(seated.texts);
}
BENCHMARK(BM_ClassroomSeating)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Chat while some guests stop reading: each of them is cut off once the server holds its bound
// of their output, and the others' latency stays that of a room without them. The iteration
// time is the slowest reading guest's latency.
void BM_ChatWithStalledReaders(benchmark::State& state) {
    const int clients = Clients(state);
    const int stalled = std::max(1, clients / 50);
    Load load(clients, Readers());
    Seated seated;
    if (!Seat(load, clients, stalled, &seated, state)) return;
    const std::string line = "[100]00{LoadTeacher}" + std::string(900, 'c');
    std::vector<double> latencies;
    int n = 0;
    const double cpuBefore = load.ServerCpuMs();
    for (auto _ : state) {
        std::vector<double> round;
        if (!load.Broadcast(line, ++n, &round)) {
            state.SkipWithError("a chat line was not relayed to every reader in time");
            return;
        }
        state.SetIterationTime(*std::max_element(round.begin(), round.end()) / 1e6);
        latencies.insert(latencies.end(), round.begin(), round.end());
    }
    const double cpuPerLine = (load.ServerCpuMs() - cpuBefore) / n;
    SetCommon(state, clients);
    state.counters["stalled"] = stalled;
    state.counters["stalled_cut_off"] = load.StalledCutOff();
    state.counters["server_cpu_us_per_recipient"] = cpuPerLine * 1000 / (clients + 1);
    state.counters["p50_ms"] = Percentile(latencies, 0.50) / 1000;
    state.counters["p99_ms"] = Percentile(latencies, 0.99) / 1000;
    state.counters["max_ms"] = Percentile(latencies, 1.0) / 1000;
}
// 5,000 lines of 900 bytes are more than the server's bound plus the up to 4 MB that the kernel
// holds for a connection on this machine.
BENCHMARK(BM_ChatWithStalledReaders)
    ->Arg(100)
    ->Iterations(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A teacher's move relayed to every guest; the iteration time is the slowest guest's latency.
void BM_ClassroomMoveRelay(benchmark::State& state) {
    const int clients = Clients(state);
    Load load(clients, Readers());
    Seated seated;
    if (!Seat(load, clients, 0, &seated, state)) return;
    static const std::string cols = "ABCDEFGHIJKLMNO";
    std::vector<double> latencies;
    int n = 0;
    int relays = 0;
    const double cpuBefore = load.ServerCpuMs();
    for (auto _ : state) {
        const int k = n % 200;
        if (k == 0 && n > 0) {
            // The board holds 225 moves; the clear is not counted.
            std::vector<double> ignored;
            if (!load.Broadcast("[207]00{LoadTeacher}", ++relays, &ignored)) {
                state.SkipWithError("a clear was not relayed to everyone in time");
                return;
            }
        }
        const std::string move =
            std::string(1, k % 2 ? '1' : '0') + cols[k % 15] + cols[(k / 15) % 15];
        std::vector<double> round;
        ++n;
        if (!load.Broadcast("[202]00" + move + "{LoadTeacher}", ++relays, &round)) {
            state.SkipWithError("a move was not relayed to everyone in time");
            return;
        }
        state.SetIterationTime(*std::max_element(round.begin(), round.end()) / 1e6);
        latencies.insert(latencies.end(), round.begin(), round.end());
    }
    const double cpuPerMove = (load.ServerCpuMs() - cpuBefore) / n;
    SetCommon(state, clients);
    state.counters["server_cpu_ms_per_move"] = cpuPerMove;
    state.counters["server_cpu_us_per_recipient"] = cpuPerMove * 1000 / (clients + 1);
    state.counters["p50_ms"] = Percentile(latencies, 0.50) / 1000;
    state.counters["p99_ms"] = Percentile(latencies, 0.99) / 1000;
    state.counters["max_ms"] = Percentile(latencies, 1.0) / 1000;
    state.counters["kb_per_idle_client"] = seated.kbPerClient;
}
BENCHMARK(BM_ClassroomMoveRelay)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
