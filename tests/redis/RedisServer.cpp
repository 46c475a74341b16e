/*
 * Runs redis-server as a child process and sends it commands over TCP. Start finds a port and
 * Launch runs the program on it, reading its output until the server says it takes connections.
 * Restart launches again with the stored port and folder, so Start has to pick the port first.
 * Call turns a local event loop while it waits for the reply, and CallHolding waits on its socket
 * alone.
 */
#include "RedisServer.h"

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <csignal>

#include "server/RedisLink.h"

namespace {
constexpr char kProgram[] = "/usr/bin/redis-server";
}

RedisServer::RedisServer() = default;
RedisServer::~RedisServer() { Kill(); }

RedisAddress RedisServer::Address() const {
    RedisAddress a;
    a.host = QStringLiteral("127.0.0.1");
    a.port = m_port;
    return a;
}

bool RedisServer::Start(QString* error) {
    if (!QFileInfo(QLatin1String(kProgram)).isExecutable()) {
        *error = QStringLiteral("no %1; scripts/install-deps installs the redis-server package")
                     .arg(QLatin1String(kProgram));
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return false;
    }
    // Another program may take the probed port before the server binds it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Port 0 lets the system choose a free port. The probe has to let go of it before Launch,
        // because the server binds the same port itself.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            *error = QStringLiteral("no free port: ") + probe.errorString();
            return false;
        }
        // Read before close(), after which the probe reports port 0.
        m_port = probe.serverPort();
        probe.close();
        if (Launch(error)) return true;
    }
    // The message left in `error` is that of the fifth launch.
    return false;
}

bool RedisServer::Restart(QString* error) { return Launch(error); }

bool RedisServer::Launch(QString* error) {
    // An earlier server would still hold the port.
    Kill();
    m_process = std::make_unique<QProcess>();
    // Merged, so that what the server writes to stderr also lands in the error text below.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Never outlives the test program, however that ends.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Not daemonized, the server stays the direct child, which kill() and the output pipe need.
    // The ready line is logged at level notice, so a quieter level would leave the loop below
    // waiting.
    m_process->start(QLatin1String(kProgram),
                     {QStringLiteral("--port"), QString::number(m_port), QStringLiteral("--bind"),
                      QStringLiteral("127.0.0.1"), QStringLiteral("--dir"), m_dir.path(),
                      QStringLiteral("--save"), QString(), QStringLiteral("--appendonly"),
                      QStringLiteral("no"), QStringLiteral("--daemonize"), QStringLiteral("no"),
                      QStringLiteral("--loglevel"), QStringLiteral("notice")});
    QByteArray output;
    // One limit of 20 s for the whole start: each wait gets only what is left of it.
    const QDeadlineTimer deadline(20000);
    // The output is gathered, since the ready line may arrive split over two reads.
    while (!output.contains("Ready to accept connections")) {
        if (m_process->state() == QProcess::NotRunning ||
            !m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            *error = QStringLiteral("redis-server did not start: ") +
                     QString::fromLocal8Bit(output + m_process->readAll());
            Kill();
            return false;
        }
        output += m_process->readAll();
    }
    return true;
}

void RedisServer::Kill() {
    // Without a process there is nothing to do, so the destructor and Launch can call this at any
    // time.
    if (!m_process) return;
    m_process->kill();
    // Waits for the process to end, so that a following launch finds the port free.
    m_process->waitForFinished(10000);
    m_process.reset();
}

std::optional<RedisReply> RedisServer::Call(std::vector<std::string> args) {
    RedisLink link;
    QEventLoop loop;
    std::optional<RedisReply> answer;
    // The loop is the context object and is destroyed before the link, so no handler runs on
    // locals that are gone.
    QObject::connect(&link, &RedisLink::Opened, &loop, [&] {
        link.Send(std::move(args), [&](const RedisReply& r) {
            answer = r;
            loop.quit();
        });
    });
    QObject::connect(&link, &RedisLink::Closed, &loop, &QEventLoop::quit);
    // The reply, a closed link or these 10 s end the loop, whichever comes first. Only the reply
    // fills `answer`.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    link.Open(Address());
    loop.exec();
    return answer;
}

std::optional<RedisReply> RedisServer::CallHolding(const std::vector<std::string>& args) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(5000)) return std::nullopt;
    std::string out;
    EncodeRedisCommand(args, &out);
    socket.write(out.data(), static_cast<qint64>(out.size()));
    RedisReplyReader reader;
    RedisReply reply;
    // A reply may come in several pieces: the reader keeps the bytes and the loop goes on until
    // one is complete. The 5 s hold for each wait.
    while (socket.waitForReadyRead(5000)) {
        const QByteArray bytes = socket.readAll();
        reader.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (reader.Next(&reply) == RedisReplyReader::Result::Reply) return reply;
    }
    return std::nullopt;
}
