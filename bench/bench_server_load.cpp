// Load on a real vorel-server over loopback: N guests in the classroom (2,000 unless
// VOREL_LOAD_CLIENTS says otherwise), the server's memory per idle client, and the latency of a
// teacher's move relayed to all of them. The server runs as its own process from the build tree
// (or VOREL_SERVER), with a throw-away data folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/Frame.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Client {
    int fd = -1;
    FrameReader reader;
    Clock::time_point lastMove{};
    int movesSeen = 0;
    bool ready = false;
};

std::string ServerPath() {
    if (const char* p = std::getenv("VOREL_SERVER")) return p;
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "server" / "vorel-server").string();
}

// User plus system CPU time of a process, in milliseconds.
double CpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i)
        if (i >= 14) ticks += std::atof(f.c_str());
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long RssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        std::getline(in, key);
    }
    return 0;
}

// Runs vorel-server with `args`, `input` on its standard input and its output appended to
// `logPath` (a pipe nobody reads would stall it); returns its pid.
pid_t Spawn(const std::vector<std::string>& args, const std::string& input,
            const std::string& logPath) {
    int in[2];
    if (pipe(in) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_addopen(&fa, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    if (!input.empty()) {
        [[maybe_unused]] auto n = write(in[1], input.data(), input.size());
    }
    close(in[1]);
    return pid;
}

// The port from the server's "listening on 127.0.0.1:PORT" line in its log.
int ReadPort(const std::string& logPath) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        std::ifstream in(logPath);
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find("listening on 127.0.0.1:");
            if (at != std::string::npos) return std::atoi(line.c_str() + at + 23);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

int ConnectTo(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

void SendText(int fd, const std::string& text) {
    const std::string f = EncodeFrame(text);
    size_t done = 0;
    while (done < f.size()) {
        const ssize_t n = write(fd, f.data() + done, f.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
    }
}

class Load {
public:
    explicit Load(int clients) : m_count(clients) {}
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
        m_pid =
            // The teacher's moves come faster than a real one's: no board budget.
            Spawn({ServerPath(), "--data", m_dir, "--listen", "127.0.0.1:0", "--max-per-address",
                   std::to_string(m_count + 10), "--max-clients", std::to_string(m_count + 10),
                   "--board-rate", "0"},
                  "", log);
        m_port = m_pid > 0 ? ReadPort(log) : -1;
        for (auto& e : m_epolls) e = epoll_create1(0);
        return m_port > 0;
    }

    void Stop() {
        for (auto& c : m_clients)
            if (c.fd >= 0) close(c.fd);
        m_clients.clear();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        for (auto& e : m_epolls) {
            if (e >= 0) close(e);
            e = -1;
        }
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
        m_dir.clear();
    }

    long ServerRssKb() const { return RssKb(m_pid); }
    double ServerCpuMs() const { return CpuMs(m_pid); }

    // Every guest logged in and in the classroom, with all presence notices read.
    bool FillClassroom() {
        m_clients.resize(m_count + 1);
        for (int i = 0; i <= m_count; ++i) {
            Client& c = m_clients[i];
            c.fd = ConnectTo(m_port);
            if (c.fd < 0) return false;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u32 = static_cast<uint32_t>(i);
            epoll_ctl(m_epolls[i % kReaders], EPOLL_CTL_ADD, c.fd, &ev);
            SendText(c.fd, i == m_count ? "[000]{LoadTeacher}<loadpw>021" : "[000]{Guest}<>021");
            SendText(c.fd, "[209]0");
            // Reading as we go keeps the servers' presence notices from piling up.
            if (i % 50 == 0) PumpAll(0);
        }
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (std::count_if(m_clients.begin(), m_clients.end(),
                             [](const Client& c) { return c.ready; }) <= m_count) {
            if (Clock::now() > deadline) return false;
            PumpAll(25);
        }
        // Let the last notices drain.
        while (PumpAll(50) > 0) {
        }
        return true;
    }

    // One move by the teacher; returns each guest's latency in microseconds.
    bool Move(int n, std::vector<double>* latencies) {
        static const std::string cols = "ABCDEFGHIJKLMNO";
        if (n % 200 == 0 && n > 0) SendText(m_clients[m_count].fd, "[207]00{LoadTeacher}");
        const int k = n % 200;
        std::string move = std::string(1, k % 2 ? '1' : '0') + cols[k % 15] + cols[(k / 15) % 15];
        const int want = ++m_moves;
        const auto sent = Clock::now();
        SendText(m_clients[m_count].fd, "[202]00" + move + "{LoadTeacher}");
        const auto deadline = sent + std::chrono::seconds(10);
        // Separate readers, as separate machines would be: one reader's backlog is not
        // counted as the server's delay.
        std::vector<std::thread> readers;
        std::atomic<bool> late{false};
        for (int k = 0; k < kReaders; ++k) {
            readers.emplace_back([&, k] {
                auto done = [&] {
                    for (int i = k; i <= m_count; i += kReaders)
                        if (m_clients[i].movesSeen < want) return false;
                    return true;
                };
                while (!done()) {
                    if (Clock::now() > deadline) {
                        late = true;
                        return;
                    }
                    Pump(k, 50);
                }
            });
        }
        for (auto& r : readers) r.join();
        if (late) return false;
        for (int i = 0; i < m_count; ++i)
            latencies->push_back(
                std::chrono::duration<double, std::micro>(m_clients[i].lastMove - sent).count());
        return true;
    }

private:
    int PumpAll(int timeoutMs) {
        int texts = 0;
        for (int k = 0; k < kReaders; ++k) texts += Pump(k, timeoutMs);
        return texts;
    }

    // Reads whatever arrived for reader k; returns the number of texts.
    int Pump(int k, int timeoutMs) {
        epoll_event events[256];
        const int n = epoll_wait(m_epolls[k], events, 256, timeoutMs);
        int texts = 0;
        for (int e = 0; e < n; ++e) {
            Client& c = m_clients[events[e].data.u32];
            char buf[65536];
            while (true) {
                const ssize_t r = read(c.fd, buf, sizeof buf);
                if (r <= 0) break;
                c.reader.Append(std::string_view(buf, static_cast<size_t>(r)));
            }
            const auto now = Clock::now();
            while (auto t = c.reader.Next()) {
                ++texts;
                if (t->rfind("[200]00", 0) == 0) c.ready = true;
                if (t->rfind("[202]00", 0) == 0) {
                    c.lastMove = now;
                    ++c.movesSeen;
                }
            }
        }
        return texts;
    }

    int m_count;
    std::string m_dir;
    pid_t m_pid = -1;
    int m_port = -1;
    static constexpr int kReaders = 4;
    int m_epolls[kReaders] = {-1, -1, -1, -1};
    int m_moves = 0;
    std::vector<Client> m_clients;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_ClassroomMoveRelay(benchmark::State& state) {
    const char* env = std::getenv("VOREL_LOAD_CLIENTS");
    const int clients = std::clamp(env ? std::atoi(env) : 2000, 1, 5000);
    Load load(clients);
    if (!load.Start()) {
        state.SkipWithError("vorel-server did not start");
        return;
    }
    const long before = load.ServerRssKb();
    if (!load.FillClassroom()) {
        state.SkipWithError("the classroom did not fill");
        return;
    }
    const long idle = load.ServerRssKb();
    std::vector<double> latencies;
    int n = 0;
    const double cpuBefore = load.ServerCpuMs();
    for (auto _ : state) {
        std::vector<double> round;
        if (!load.Move(n++, &round)) {
            state.SkipWithError("a move was not relayed to everyone in time");
            return;
        }
        state.SetIterationTime(*std::max_element(round.begin(), round.end()) / 1e6);
        latencies.insert(latencies.end(), round.begin(), round.end());
    }
    state.counters["server_cpu_ms_per_move"] = (load.ServerCpuMs() - cpuBefore) / n;
    state.counters["clients"] = clients;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["p50_ms"] = Percentile(latencies, 0.50) / 1000;
    state.counters["p99_ms"] = Percentile(latencies, 0.99) / 1000;
    state.counters["max_ms"] = Percentile(latencies, 1.0) / 1000;
    state.counters["kb_per_idle_client"] = static_cast<double>(idle - before) / clients;
    state.counters["server_rss_mb"] = static_cast<double>(idle) / 1024;
}
// Bounded in count and time: one classroom, 300 moves.
BENCHMARK(BM_ClassroomMoveRelay)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
