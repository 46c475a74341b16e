// Load on a cluster of four vorel-server nodes on this machine, sharing one PostgreSQL and one
// Redis started in a throw-away folder: seating 20,000 guests (or VOREL_LOAD_CLIENTS) in the
// classroom spread evenly over the nodes, a teacher's move on the first node relayed to all of
// them, and the last node killed while the moves go on: the longest any remaining member then
// waits for a move. A process may hold only so many sockets, so each node's guests are held by a
// load process of their own, reading with the shared readers and reporting over pipes.
#include <benchmark/benchmark.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "LoadProcess.h"
#include "LoadReaders.h"

namespace {

using load::ConnectTo;
using load::CpuMs;
using load::EnvInt;
using load::Percentile;
using load::ReadPort;
using load::SendText;
using load::ServerPath;
using load::Spawn;
using Clock = std::chrono::steady_clock;

constexpr int kNodes = 4;
constexpr char kPgBin[] = "/usr/lib/postgresql/15/bin/";
constexpr char kPassword[] = "load cluster secret";

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

bool Run(std::vector<std::string> args, const std::string& log, const std::string& input = {}) {
    const pid_t pid = Spawn(args, input, log);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// PostgreSQL refuses to run as root.
std::vector<std::string> AsPostgres(std::vector<std::string> args) {
    if (geteuid() == 0) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    return args;
}

bool WaitLog(const std::string& path, const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        std::ifstream in(path);
        const std::string all((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        if (all.find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
void WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

int Readers() { return std::clamp(EnvInt("VOREL_LOAD_READERS", 2), 1, 32); }
int Window() { return std::max(1, EnvInt("VOREL_LOAD_WINDOW", 200)); }

// What a load process is asked, one byte and its arguments; it answers each.
struct WaitRequest {
    int want;
    int64_t sentNs;
};
constexpr char kSeat = 'S', kWait = 'W', kQuit = 'Q';

// A load process: `clients` guests of the node on `port`.
[[noreturn]] void LoadMain(int in, int out, int port, int clients) {
    load::Readers readers(clients, Readers());
    readers.Start();
    char command = 0;
    while (ReadAll(in, &command, 1)) {
        if (command == kSeat) {
            bool ok = true;
            for (int i = 0; i < clients && ok; ++i) {
                while (ok && i - readers.Ready() >= Window())
                    ok = readers.WaitReady(readers.Ready() + 1);
                const int fd = ok ? ConnectTo(port, false) : -1;
                if (fd < 0) {
                    ok = false;
                    break;
                }
                readers.Watch(i, fd, false);
                SendText(fd, "[000]{Guest}<>021");
                SendText(fd, "[209]0");
            }
            ok = ok && readers.WaitReady(clients) && readers.Closed() == 0;
            WriteAll(out, &ok, 1);
        } else if (command == kWait) {
            WaitRequest q{};
            if (!ReadAll(in, &q, sizeof q)) break;
            // As the readers' own wait, but a member cut off is counted instead of failing it.
            const auto sent = Clock::time_point(Clock::duration(q.sentNs));
            const auto deadline = sent + std::chrono::seconds(60);
            std::vector<double> latencies;
            uint32_t cut = 0;
            bool ok = true;
            for (int i = 0; i < clients && ok; ++i) {
                load::Client& c = readers[i];
                while (c.seen.load() < q.want && !c.closed) {
                    if (Clock::now() > deadline) {
                        ok = false;
                        break;
                    }
                    std::this_thread::yield();
                }
                if (c.seen.load() < q.want) {
                    ++cut;
                    continue;
                }
                const auto at = Clock::time_point(Clock::duration(c.lastSeenNs.load()));
                latencies.push_back(std::chrono::duration<double, std::micro>(at - sent).count());
            }
            const uint32_t n = static_cast<uint32_t>(latencies.size());
            WriteAll(out, &ok, 1);
            WriteAll(out, &cut, sizeof cut);
            WriteAll(out, &n, sizeof n);
            WriteAll(out, latencies.data(), n * sizeof(double));
        } else {
            break;
        }
    }
    readers.Stop();
    _exit(0);
}

class Cluster {
public:
    explicit Cluster(int clients) : m_clients(clients), m_teacher(1, 1) {}
    ~Cluster() { Stop(); }

    // PostgreSQL, Redis, the teacher's account, the nodes and one load process per node.
    bool Start(std::string* error) {
        char tmpl[] = "/tmp/vorel-cluster-load-XXXXXX";
        if (!mkdtemp(tmpl)) return Fail(error, "no temporary folder");
        m_dir = tmpl;
        chmod(m_dir.c_str(), 0755);
        const std::string pg = m_dir + "/pg";
        mkdir(pg.c_str(), 0700);
        { std::ofstream(pg + "/pwfile") << kPassword; }
        if (geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (!user) return Fail(error, "no postgres system user");
            for (const std::string& path : {pg, pg + "/pwfile"})
                if (chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
                    return Fail(error, "cannot give the folder to postgres");
        }
        const std::string log = m_dir + "/setup.log";
        if (!Run(AsPostgres({std::string(kPgBin) + "initdb", "-D", pg + "/data", "-U", "vorel",
                             "--pwfile=" + pg + "/pwfile", "-A", "scram-sha-256", "--no-sync", "-E",
                             "UTF8", "--locale=C"}),
                 log))
            return Fail(error, "initdb failed (see " + log + ")");
        m_pgPort = FreePort();
        if (!Run(AsPostgres({std::string(kPgBin) + "pg_ctl", "-D", pg + "/data", "-l", pg + "/log",
                             "-w", "-o",
                             "-p " + std::to_string(m_pgPort) +
                                 " -c listen_addresses=127.0.0.1 -c fsync=off -c "
                                 "max_connections=200 -k " +
                                 pg,
                             "start"}),
                 log))
            return Fail(error, "PostgreSQL did not start (see " + log + ")");
        m_pgStarted = true;
        setenv("PGPASSWORD", kPassword, 1);
        if (!Run({"/usr/bin/createdb", "-h", "127.0.0.1", "-p", std::to_string(m_pgPort), "-U",
                  "vorel", "vorel"},
                 log))
            return Fail(error, "createdb failed");
        const int redisPort = FreePort();
        m_redis = Spawn({"/usr/bin/redis-server", "--port", std::to_string(redisPort), "--bind",
                         "127.0.0.1", "--dir", m_dir, "--save", "", "--appendonly", "no"},
                        "", m_dir + "/redis.log");
        if (m_redis < 0 || !WaitLog(m_dir + "/redis.log", "Ready to accept connections"))
            return Fail(error, "redis-server did not start");
        const std::string database =
            "postgresql://vorel@127.0.0.1:" + std::to_string(m_pgPort) + "/vorel";
        if (!Run({ServerPath(), "--database", database, "user", "add", "LoadTeacher", "--level",
                  "4"},
                 log, "loadpw\n"))
            return Fail(error, "the teacher's account was not added");
        const std::string limit = std::to_string(m_clients + 100);
        for (int n = 0; n < kNodes; ++n) {
            const std::string nodeLog = m_dir + "/node" + std::to_string(n) + ".log";
            // The load's requests come faster than real ones: no budgets.
            m_nodes[n] = Spawn({ServerPath(), "--data", m_dir + "/node" + std::to_string(n),
                                "--listen", "127.0.0.1:0", "--database", database, "--redis",
                                "redis://127.0.0.1:" + std::to_string(redisPort),
                                "--max-per-address", limit, "--max-clients", limit, "--board-rate",
                                "0", "--chat-rate", "0", "--login-delay", "0"},
                               "", nodeLog);
            m_ports[n] = m_nodes[n] > 0 ? ReadPort(nodeLog) : -1;
            if (m_ports[n] <= 0) return Fail(error, "a node did not start (see " + nodeLog + ")");
        }
        // Before any thread of this process starts.
        for (int n = 0; n < kNodes; ++n) {
            int down[2], up[2];
            if (pipe(down) != 0 || pipe(up) != 0) return Fail(error, "no pipe");
            const pid_t pid = fork();
            if (pid == 0) {
                close(down[1]);
                close(up[0]);
                // The pipes of the loads before it, so that each sees its own end.
                for (int k = 0; k < n; ++k) {
                    close(m_loads[k].to);
                    close(m_loads[k].from);
                }
                LoadMain(down[0], up[1], m_ports[n], Share(n));
            }
            close(down[0]);
            close(up[1]);
            m_loads[n] = {pid, down[1], up[0]};
        }
        m_teacher.Start();
        return true;
    }

    void Stop() {
        for (Load& l : m_loads) {
            if (l.pid <= 0) continue;
            WriteAll(l.to, &kQuit, 1);
            close(l.to);
            close(l.from);
            waitpid(l.pid, nullptr, 0);
            l.pid = -1;
        }
        m_teacher.Stop();
        for (pid_t& pid : m_nodes)
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
                pid = -1;
            }
        if (m_redis > 0) {
            kill(m_redis, SIGTERM);
            waitpid(m_redis, nullptr, 0);
            m_redis = -1;
        }
        if (m_pgStarted) {
            Run(AsPostgres({std::string(kPgBin) + "pg_ctl", "-D", m_dir + "/pg/data", "-m",
                            "immediate", "-w", "stop"}),
                "/dev/null");
            m_pgStarted = false;
        }
        // VOREL_LOAD_KEEP=1 leaves the folder with the nodes' logs.
        if (!m_dir.empty() && !EnvInt("VOREL_LOAD_KEEP", 0)) std::filesystem::remove_all(m_dir);
        m_dir.clear();
    }

    int Share(int node) const { return m_clients / kNodes + (node < m_clients % kNodes ? 1 : 0); }
    double NodesCpuMs() const {
        double ms = 0;
        for (pid_t pid : m_nodes)
            if (pid > 0) ms += CpuMs(pid);
        return ms;
    }

    bool SeatTeacher() {
        const int fd = ConnectTo(m_ports[0], false);
        if (fd < 0) return false;
        m_teacher.Watch(0, fd, false);
        SendText(fd, "[000]{LoadTeacher}<loadpw>021");
        SendText(fd, "[209]0");
        return m_teacher.WaitReady(1);
    }
    // Every node's guests at once, each load with at most its window on the way.
    bool SeatGuests() {
        for (Load& l : m_loads) WriteAll(l.to, &kSeat, 1);
        bool all = true;
        for (Load& l : m_loads) {
            bool ok = false;
            all = ReadAll(l.from, &ok, 1) && ok && all;
        }
        return all;
    }

    // The teacher's text relayed to every member of the nodes still running; their latencies
    // in microseconds. Members cut off are not waited for; CutOff says how many there are.
    bool Broadcast(const std::string& text, std::vector<double>* latencies) {
        ++m_relays;
        const auto sent = Clock::now();
        SendText(m_teacher[0].fd, text);
        const WaitRequest q{m_relays, sent.time_since_epoch().count()};
        for (int n = 0; n < m_running; ++n) {
            WriteAll(m_loads[n].to, &kWait, 1);
            WriteAll(m_loads[n].to, &q, sizeof q);
        }
        bool all = m_teacher.WaitSeen(m_relays, sent, latencies);
        m_cutOff = 0;
        for (int n = 0; n < m_running; ++n) {
            bool ok = false;
            uint32_t cut = 0, count = 0;
            if (!ReadAll(m_loads[n].from, &ok, 1) || !ReadAll(m_loads[n].from, &cut, 4) ||
                !ReadAll(m_loads[n].from, &count, 4))
                return false;
            m_cutOff += static_cast<int>(cut);
            const size_t at = latencies->size();
            latencies->resize(at + count);
            if (!ReadAll(m_loads[n].from, latencies->data() + at, count * sizeof(double)))
                return false;
            all = all && ok;
        }
        return all;
    }

    // The next move of an endless game; a full board is cleared first.
    bool Move(std::vector<double>* latencies) {
        static const std::string cols = "ABCDEFGHIJKLMNO";
        const int k = m_moves++ % 200;
        if (k == 0 && m_moves > 1) {
            std::vector<double> ignored;
            if (!Broadcast("[207]00{LoadTeacher}", &ignored)) return false;
        }
        const std::string move =
            std::string(1, k % 2 ? '1' : '0') + cols[k % 15] + cols[(k / 15) % 15];
        return Broadcast("[202]00" + move + "{LoadTeacher}", latencies);
    }

    // Members of the running nodes that lost their connection by the last broadcast.
    int CutOff() const { return m_cutOff; }

    // Kills the last node at once, as a crash would; its members are no longer waited for.
    void KillLastNode() {
        const int n = kNodes - 1;
        kill(m_nodes[n], SIGKILL);
        waitpid(m_nodes[n], nullptr, 0);
        m_nodes[n] = -1;
        m_running = n;
    }

private:
    static bool Fail(std::string* error, const std::string& why) {
        *error = why;
        return false;
    }

    struct Load {
        pid_t pid = -1;
        int to = -1, from = -1;
    };

    int m_clients;
    std::string m_dir;
    int m_pgPort = 0;
    bool m_pgStarted = false;
    pid_t m_redis = -1;
    std::array<pid_t, kNodes> m_nodes{-1, -1, -1, -1};
    std::array<int, kNodes> m_ports{};
    std::array<Load, kNodes> m_loads{};
    int m_running = kNodes;
    load::Readers m_teacher;
    int m_relays = 0;
    int m_moves = 0;
    int m_cutOff = 0;
};

// One cluster, one run: the seating's wall time is the iteration time; the moves' latencies
// and the pause after a node's death are counters.
void BM_ClusterClassroom(benchmark::State& state) {
    const int clients =
        std::clamp(EnvInt("VOREL_LOAD_CLIENTS", static_cast<int>(state.range(0))), 4, 60000);
    const int moves = std::max(10, EnvInt("VOREL_LOAD_MOVES", 300));
    const int afterKillMs = std::max(1000, EnvInt("VOREL_LOAD_AFTER_KILL_MS", 8000));
    // Each move after the kill on standard error.
    const bool trace = EnvInt("VOREL_LOAD_TRACE", 0) != 0;
    for (auto _ : state) {
        Cluster cluster(clients);
        std::string error;
        if (!cluster.Start(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!cluster.SeatTeacher()) {
            state.SkipWithError("the teacher was not seated");
            return;
        }
        const double cpu = cluster.NodesCpuMs();
        const auto start = Clock::now();
        if (!cluster.SeatGuests()) {
            state.SkipWithError("the classroom did not fill");
            return;
        }
        const double seatS = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seatS);
        state.counters["seat_wall_s"] = seatS;
        state.counters["seat_nodes_cpu_s"] = (cluster.NodesCpuMs() - cpu) / 1000;

        std::vector<double> latencies;
        for (int i = 0; i < moves; ++i) {
            if (!cluster.Move(&latencies)) {
                state.SkipWithError("a move was not relayed to everyone in time");
                return;
            }
        }
        if (cluster.CutOff() > 0) {
            state.SkipWithError("members were cut off while the moves went round");
            return;
        }
        state.counters["move_p50_ms"] = Percentile(latencies, 0.50) / 1000;
        state.counters["move_p99_ms"] = Percentile(latencies, 0.99) / 1000;
        state.counters["move_max_ms"] = Percentile(latencies, 1.0) / 1000;

        // Moves one after another, from the kill until well after the dead node's members
        // have been taken out: each move's slowest member is the longest anyone waited.
        cluster.KillLastNode();
        const auto killed = Clock::now();
        double pause = 0;
        int during = 0;
        std::vector<double> after;
        while (Clock::now() - killed < std::chrono::milliseconds(afterKillMs)) {
            std::vector<double> round;
            if (!cluster.Move(&round)) {
                state.SkipWithError("a move after the kill was not relayed in time");
                return;
            }
            ++during;
            const double slowest = *std::max_element(round.begin(), round.end());
            if (trace)
                std::fprintf(stderr,
                             "%.3f s after the kill: a move's slowest %.1f ms, %d cut off\n",
                             std::chrono::duration<double>(Clock::now() - killed).count(),
                             slowest / 1000, cluster.CutOff());
            pause = std::max(pause, slowest);
            after.insert(after.end(), round.begin(), round.end());
        }
        state.counters["kill_longest_pause_ms"] = pause / 1000;
        state.counters["kill_p99_ms"] = Percentile(after, 0.99) / 1000;
        state.counters["kill_moves"] = during;
        state.counters["kill_members_cut_off"] = cluster.CutOff();
    }
    state.counters["clients"] = clients;
    state.counters["nodes"] = kNodes;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_ClusterClassroom)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
