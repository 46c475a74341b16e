// Start-up of the client against a bare Qt window with a tab and 12 buttons. Each start is a
// fresh process of this program (so fonts, plugins and styles load as on a real start), headless
// on the offscreen platform, in its own home and run folder with the shipped sounds and no session
// bus. A start's figure is the process's CPU time from the entry of main() until the window is
// shown, painted and the event loop has nothing left to do (the idle lobby for the client).
// Bare and client starts alternate in pairs, so a change of the machine's load hits both alike.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/CLectornApp.h"
#include "app/SingleInstance.h"
#include "platform/RealPlatform.h"

namespace {

constexpr const char* kChildFlag = "--start-up-child=";

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs what the event loop still holds (layouts, expose, repaints) until nothing is left.
void RunUntilIdle() {
    for (int round = 0; round < 1000; ++round) {
        QCoreApplication::sendPostedEvents();
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) return;
    }
}

// Notes that a window of the application has been painted at least once.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) painted = true;
        return false;
    }
};

// The bare window: a tab with 12 buttons, the main window's size. Its captions are Chinese like
// the lobby's (showing them loads the CJK font, which Latin captions never need), or Latin.
std::unique_ptr<QWidget> BareWindow(bool chinese) {
    static const char* const kChinese[12] = {"教室主页", "学员注册", "学员列表", "课堂作业",
                                             "老师介绍", "资料下载", "登录教室", "离开教室",
                                             "课程回放", "课程录制", "个人设置", "程序说明"};
    auto window = std::make_unique<QWidget>();
    auto* tabs = new QTabWidget(window.get());
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 12; ++i) {
        const QString caption =
            chinese ? QString::fromUtf8(kChinese[i]) : QStringLiteral("Button %1").arg(i + 1);
        grid->addWidget(new QPushButton(caption), i / 4, i % 4);
    }
    tabs->addTab(page, chinese ? QString::fromUtf8("教学大楼") : QStringLiteral("Page"));
    (new QVBoxLayout(window.get()))->addWidget(tabs);
    window->resize(1024, 768);
    window->show();
    return window;
}

// One start in this process; prints the CPU seconds from `entry` to idle, and since exec.
int RunChild(int argc, char** argv, const char* kind, double entry) {
    QApplication qapp(argc, argv);
    qapp.setQuitOnLastWindowClosed(false);
    FirstPaint paint;
    qapp.installEventFilter(&paint);
    std::unique_ptr<QWidget> bare;
    std::unique_ptr<RealPlatform> platform;
    std::unique_ptr<CLectornApp> app;
    std::unique_ptr<SingleInstance> instance;
    if (std::strcmp(kind, "bare") == 0 || std::strcmp(kind, "bare-latin") == 0) {
        bare = BareWindow(std::strcmp(kind, "bare") == 0);
    } else {
        // As the client's main() starts it.
        const QString socket = SingleInstance::DefaultSocketPath();
        if (SingleInstance::HandOff(socket, CLectornApp::CourseRecordArgument({}))) return 2;
        platform = std::make_unique<RealPlatform>();
        app = std::make_unique<CLectornApp>(platform->Get());
        if (!app->Startup(QCoreApplication::arguments().mid(0, 1))) return 3;
        instance = std::make_unique<SingleInstance>();
        instance->Listen(socket, [](const QString&) {});
    }
    RunUntilIdle();
    const double idle = CpuSeconds();
    if (!paint.painted) return 4;
    std::printf("%.6f %.6f\n", idle - entry, idle);
    std::fflush(stdout);
    if (app) app->Exit();
    return 0;
}

struct Start {
    double fromMain = 0;  // seconds of CPU from main() to idle
    double fromExec = 0;  // the same from the start of the process (loading the libraries too)
};

// A home, run folder and runtime folder of their own for each kind of start, kept from one start
// to the next: the first start of a client does once-only work (the desktop entry, the MIME
// type, the settings file), which a warm-up start does before any start is counted.
class Starter {
public:
    explicit Starter(const char* kind)
        : m_kind(kind),
          // The runtime folder is a tmpfs on desktops (/run/user/...); the client's single-instance
          // socket is made there, which on a disk file system costs more than the rest of a start.
          m_runtime(QDir(QStringLiteral("/dev/shm")).exists()
                        ? QStringLiteral("/dev/shm/vorel-start-XXXXXX")
                        : QDir::tempPath() + QStringLiteral("/vorel-start-XXXXXX")) {
        const QDir root(m_home.path());
        for (const char* sub : {"config", "data", "cache", "run/Sound"})
            root.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(m_runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QDir sounds(QStringLiteral(VOREL_SOURCE_DIR "/res/Sound"));
        for (const QString& name : sounds.entryList({QStringLiteral("*.wav")}, QDir::Files))
            QFile::copy(sounds.filePath(name), root.filePath(QStringLiteral("run/Sound/") + name));
    }

    std::optional<Start> Run(std::string* error) {
        const QDir root(m_home.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), root.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        // No keyring is ever asked on the way to the window; without a bus none is there.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(root.filePath(QStringLiteral("run")));
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildFlag) + QString::fromLatin1(m_kind)});
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit ||
            child.exitCode() != 0) {
            *error = std::string(m_kind) + " start failed (exit " +
                     std::to_string(child.exitCode()) +
                     "): " + child.readAllStandardError().left(400).toStdString();
            return std::nullopt;
        }
        Start s;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &s.fromMain,
                        &s.fromExec) != 2) {
            *error = std::string(m_kind) + " start printed no figure";
            return std::nullopt;
        }
        return s;
    }

private:
    const char* m_kind;
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Per iteration one start of each kind, in turn; the iteration's time is the client's. The ratio
// is the median of the client's start over the bare window's with Chinese captions in the same
// iteration; ratio_latin the same against Latin captions.
void BM_StartUpAgainstBareWindow(benchmark::State& state) {
    std::vector<double> bare, latin, client, ratio, ratioLatin, bareExec, clientExec;
    Starter bareStarter("bare"), latinStarter("bare-latin"), clientStarter("client");
    std::string error;
    if (!bareStarter.Run(&error) || !latinStarter.Run(&error) || !clientStarter.Run(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto b = bareStarter.Run(&error);
        const auto l = b ? latinStarter.Run(&error) : std::nullopt;
        const auto c = l ? clientStarter.Run(&error) : std::nullopt;
        if (!c) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(c->fromMain);
        bare.push_back(b->fromMain);
        latin.push_back(l->fromMain);
        client.push_back(c->fromMain);
        ratio.push_back(c->fromMain / b->fromMain);
        ratioLatin.push_back(c->fromMain / l->fromMain);
        bareExec.push_back(b->fromExec);
        clientExec.push_back(c->fromExec);
    }
    state.counters["bare_ms"] = Median(bare) * 1e3;
    state.counters["bare_latin_ms"] = Median(latin) * 1e3;
    state.counters["client_ms"] = Median(client) * 1e3;
    state.counters["ratio"] = Median(ratio);
    state.counters["ratio_latin"] = Median(ratioLatin);
    state.counters["bare_exec_ms"] = Median(bareExec) * 1e3;
    state.counters["client_exec_ms"] = Median(clientExec) * 1e3;
}
BENCHMARK(BM_StartUpAgainstBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    const double entry = CpuSeconds();
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kChildFlag, std::strlen(kChildFlag)) == 0)
            return RunChild(argc, argv, argv[i] + std::strlen(kChildFlag), entry);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
