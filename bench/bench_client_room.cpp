// The client in a big classroom, against a scripted peer on 127.0.0.1: entering a room whose
// user list has N names, then public chat lines and board moves arriving one at a time, and the
// memory after many lines. Times are the process's CPU time until the client is idle again (every
// frame dispatched, every repaint done); the client runs on the real document, main window and
// link, headless.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTreeView>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/CMainFrame.h"
#include "core/board/MoveCode.h"
#include "core/protocol/ServerMessages.h"
#include "link/CLectornDoc.h"
#include "platform/AppState.h"
#include "support/core/RenjuGames.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/TestPlatform.h"
#include "ui/board/CBoardWidget.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/ChatView.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resident and peak resident memory of this process, in MiB.
double StatusMiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word) {
        if (word == key) {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, word);
    }
    return 0;
}

// Counts paint events of the room page's user list, chat view and board.
class PaintCounter : public QObject {
public:
    int userList = 0, chat = 0, board = 0;
    void Watch(CClassroomPage& page) {
        m_targets.clear();
        m_targets[page.UserList()->viewport()] = &userList;
        m_targets[page.Chat()->viewport()] = &chat;
        for (auto* canvas : page.findChildren<CBoardWidget*>()) m_targets[canvas] = &board;
        qApp->installEventFilter(this);
    }
    void Reset() { userList = chat = board = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto it = m_targets.find(watched);
            if (it != m_targets.end()) ++*it->second;
        }
        return false;
    }

private:
    std::unordered_map<QObject*, int*> m_targets;
};

// Runs what the event loop still holds (dispatches, layouts, repaints) until nothing is left.
void RunUntilIdle() {
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) return;
    }
}

std::string Name(int i) { return "student" + std::to_string(100000 + i); }

// One client, logged in as a student and sitting in the classroom.
class RoomClient {
public:
    RoomClient() {
        m_app.platform = m_platform.Get();
        m_app.appFolder = m_folder.path() + QLatin1Char('/');
        m_doc = std::make_unique<CLectornDoc>(m_app);
        m_frame = std::make_unique<CMainFrame>(*m_doc, m_app);
        m_frame->show();
        bool done = false;
        m_doc->ConnectToServer(ScriptedServer::Host(), m_server.Port(),
                               [&](bool ok) { done = ok; });
        m_server.WaitForConnections(1);
        while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_server.SendFrame(ServerMessages::LoggedInAs("me", 1, "127.0.0.1"));
        // The login opens the classroom page, which asks for the room.
        m_server.WaitForFrames(1);
        RunUntilIdle();
        m_page = m_frame->findChild<CClassroomPage*>();
        if (m_page) m_paints.Watch(*m_page);
    }
    ~RoomClient() {
        m_frame.reset();
        m_doc.reset();
    }

    bool Ready() const { return m_page != nullptr; }
    // Rows of the page's user list, to check that the whole list arrived.
    int ListRows() const {
        return m_page && m_page->UserList()->model() ? m_page->UserList()->model()->rowCount() : 0;
    }
    PaintCounter& Paints() { return m_paints; }

    // Sends the frames as one write, then a keep-alive probe; returns once the client has
    // answered the probe (so it dispatched everything before it) and gone idle.
    bool Play(const QByteArray& frames) {
        const std::size_t before = m_server.Received().size();
        m_server.SendRaw(frames + ScriptedServer::FrameOf(ServerMessages::KeepAlive()));
        if (!m_server.WaitForFrames(before + 1, 60000)) return false;
        RunUntilIdle();
        return true;
    }

    // The user list of `users` names as the server sends it on entering: mixed levels, in an
    // order unrelated to the list's own.
    static QByteArray UserList(int users) {
        QByteArray frames;
        for (int i = 0; i < users; ++i) {
            // 7919 is prime to the room sizes, so this is a permutation of 0..users-1.
            const int k = static_cast<int>((static_cast<long long>(i) * 7919) % users);
            const int level = k % 97 == 0 ? 4 : (k % 7 == 0 ? 2 : 1);
            frames += ScriptedServer::FrameOf(ServerMessages::PresentInRoom(
                0, Name(k), level, "10.0.0." + std::to_string(k % 250)));
        }
        return frames;
    }
    static QByteArray ChatLine(int i) {
        return ScriptedServer::FrameOf(ServerMessages::PublicChat(
            0, Name(i % 997), 1, "line " + std::to_string(i) + " of the lesson, with some words"));
    }

private:
    QTemporaryDir m_folder;
    TestPlatform m_platform;
    AppState m_app;
    ScriptedServer m_server;
    std::unique_ptr<CLectornDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    CClassroomPage* m_page = nullptr;
    PaintCounter m_paints;
};

// Entering: the whole user list arrives; CPU until idle.
void BM_EnterRoom(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    const QByteArray list = RoomClient::UserList(users);
    double paintsList = 0, paintsBoard = 0;
    for (auto _ : state) {
        RoomClient client;
        if (!client.Ready()) {
            state.SkipWithError("no classroom page");
            return;
        }
        client.Paints().Reset();
        const double start = CpuSeconds();
        if (!client.Play(list)) {
            state.SkipWithError("no answer from the client");
            return;
        }
        state.SetIterationTime(CpuSeconds() - start);
        if (client.ListRows() != users) {
            state.SkipWithError(
                ("the user list has " + std::to_string(client.ListRows()) + " rows").c_str());
            return;
        }
        paintsList += client.Paints().userList;
        paintsBoard += client.Paints().board;
    }
    state.counters["list_paints"] =
        benchmark::Counter(paintsList, benchmark::Counter::kAvgIterations);
    state.counters["board_paints"] =
        benchmark::Counter(paintsBoard, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EnterRoom)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The measuring itself: a probe alone, answered and idle again. The per-line and per-move
// figures below include it once each.
void BM_ProbeOnly(benchmark::State& state) {
    RoomClient client;
    if (!client.Ready() || !client.Play(RoomClient::UserList(static_cast<int>(state.range(0))))) {
        state.SkipWithError("no classroom page");
        return;
    }
    for (auto _ : state) {
        const double start = CpuSeconds();
        if (!client.Play({})) {
            state.SkipWithError("no answer from the client");
            return;
        }
        state.SetIterationTime(CpuSeconds() - start);
    }
}
BENCHMARK(BM_ProbeOnly)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// A room of N users, then 1,000 chat lines, each arriving on its own: CPU per line.
void BM_ChatLine(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    RoomClient client;
    if (!client.Ready() || !client.Play(RoomClient::UserList(users))) {
        state.SkipWithError("no classroom page");
        return;
    }
    int i = 0;
    client.Paints().Reset();
    for (auto _ : state) {
        const QByteArray line = RoomClient::ChatLine(i++);
        const double start = CpuSeconds();
        if (!client.Play(line)) {
            state.SkipWithError("no answer from the client");
            return;
        }
        state.SetIterationTime(CpuSeconds() - start);
    }
    state.counters["board_paints"] =
        benchmark::Counter(client.Paints().board, benchmark::Counter::kAvgIterations);
    state.counters["chat_paints"] =
        benchmark::Counter(client.Paints().chat, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChatLine)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// A room of N users, then board moves (undecided games of 200 moves, cleared in between), each
// arriving on its own: CPU per move.
void BM_BoardMove(benchmark::State& state) {
    const int users = static_cast<int>(state.range(0));
    RoomClient client;
    if (!client.Ready() || !client.Play(RoomClient::UserList(users))) {
        state.SkipWithError("no classroom page");
        return;
    }
    const auto game = UndecidedGame(200, 20240601);
    std::size_t next = 0;
    for (auto _ : state) {
        QByteArray frame;
        if (next == game.size()) {
            frame = ScriptedServer::FrameOf(ServerMessages::BoardStep(207, 0, "teacher", 4));
            next = 0;
        } else {
            const GameMove& m = game[next++];
            frame = ScriptedServer::FrameOf(ServerMessages::MovePlayed(
                0, MoveCodeOf({m.x + 1, m.y + 1, m.colour}), "teacher", 4));
        }
        const double start = CpuSeconds();
        if (!client.Play(frame)) {
            state.SkipWithError("no answer from the client");
            return;
        }
        state.SetIterationTime(CpuSeconds() - start);
    }
}
BENCHMARK(BM_BoardMove)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// Memory: a room of 5,000 users after N chat lines (sent in bursts of 100). The figures are the
// whole process's; run it on its own (--benchmark_filter=Memory) for figures of one client.
void BM_MemoryAfterChat(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const double before = StatusMiB("VmRSS:");
        RoomClient client;
        if (!client.Ready() || !client.Play(RoomClient::UserList(5000))) {
            state.SkipWithError("no classroom page");
            return;
        }
        const double afterEnter = StatusMiB("VmRSS:");
        const double start = CpuSeconds();
        for (int i = 0; i < lines; i += 100) {
            QByteArray burst;
            for (int j = i; j < i + 100 && j < lines; ++j) burst += RoomClient::ChatLine(j);
            if (!client.Play(burst)) {
                state.SkipWithError("no answer from the client");
                return;
            }
        }
        state.SetIterationTime(CpuSeconds() - start);
        const double rss = StatusMiB("VmRSS:");
        state.counters["rss_before_MiB"] = before;
        state.counters["rss_entered_MiB"] = afterEnter;
        state.counters["rss_MiB"] = rss;
        state.counters["peak_MiB"] = StatusMiB("VmHWM:");
    }
}
BENCHMARK(BM_MemoryAfterChat)
    ->Arg(10000)
    ->Arg(50000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
