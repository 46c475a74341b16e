// One connection to a real classroom server in this process, fed the fuzzer's bytes over
// 127.0.0.1: raw wire bytes, or (first byte odd) lines that are framed one text each, so the
// fuzzer can work on the messages themselves. Each input gets a fresh server and data folder
// holding a student, a teacher and an administrator (password "pw"); when the peer has sent
// everything and shut its sending side, the server must let the connection go. A password is
// checked away from the connection, so a peer whose bytes log in to an account first waits for
// the answer to a login before it shuts its side; the texts that came meanwhile are then handled.
#include <sys/socket.h>

#include <QCoreApplication>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolMessage.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"

namespace {

void Discard(QtMsgType, const QMessageLogContext&, const QString&) {}

// The application, quiet, and a database with the three accounts, made once per process.
const QString& TemplateDatabase() {
    static int argc = 1;
    static char name[] = "fuzz_server_connection";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static const QString path = [] {
        qInstallMessageHandler(Discard);
        FUZZ_CHECK(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("vorel.db"));
        AccountStore store;
        QString error;
        FUZZ_CHECK(store.Open(file, &error));
        FUZZ_CHECK(store.Add("student", 1, "pw"));
        FUZZ_CHECK(store.Add("teacher", 4, "pw"));
        FUZZ_CHECK(store.Add("admin", 5, "pw"));
        return file;
    }();
    return path;
}

std::string FramedLines(std::string_view lines) {
    std::string stream;
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        stream += EncodeFrame(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return stream;
}

// True when one of the texts the server will read asks to log in to one of the accounts.
bool LogsInToAnAccount(std::string_view stream) {
    FrameReader reader;
    reader.Append(stream);
    while (const std::optional<std::string> text = reader.Next()) {
        const auto m = ProtocolMessage::Recognise(*text);
        if (!m || m->Code() != MessageCode::Login || !m->Angle()) continue;
        const std::optional<std::string> name = m->Brace();
        if (name == "student" || name == "teacher" || name == "admin") return true;
    }
    return false;
}

bool IsLoginAnswer(const std::string& text) {
    const auto m = ProtocolMessage::Recognise(text);
    if (!m) return false;
    const int code = CodeNumber(m->Code());
    return code == 5 || code == 6 || (code >= 400 && code <= 407);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString& database = TemplateDatabase();
    FuzzInput input(data, size);
    const bool framed = input.Byte() % 2 == 1;
    const std::string stream = framed ? FramedLines(input.Rest()) : std::string(input.Rest());

    QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    FUZZ_CHECK(QFile::copy(database, dir.filePath(QStringLiteral("vorel.db"))));
    ServerOptions options;
    options.port = 0;
    options.dataDir = dir.path();
    auto server = std::make_unique<ClassroomServer>(options);
    QString error;
    FUZZ_CHECK(server->Start(&error));

    QTcpSocket peer;
    FrameReader answers;
    bool answered = false;
    QObject::connect(&peer, &QTcpSocket::readyRead, [&] {
        const QByteArray bytes = peer.readAll();
        answers.Append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        while (const std::optional<std::string> text = answers.Next()) {
            answered = answered || IsLoginAnswer(*text);
        }
    });
    // The server runs in this thread: every wait turns the event loop. A server that never
    // lets go hangs here, which the fuzzer reports as a timeout.
    auto turnUntil = [](auto done) {
        while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    peer.connectToHost(QHostAddress::LocalHost, server->Port());
    turnUntil([&] {
        return peer.state() != QAbstractSocket::ConnectingState &&
               peer.state() != QAbstractSocket::HostLookupState;
    });
    FUZZ_CHECK(peer.state() == QAbstractSocket::ConnectedState);
    peer.write(stream.data(), static_cast<qint64>(stream.size()));
    turnUntil([&] {
        return peer.bytesToWrite() == 0 || peer.state() != QAbstractSocket::ConnectedState;
    });
    if (LogsInToAnAccount(stream)) {
        turnUntil([&] { return answered || peer.state() != QAbstractSocket::ConnectedState; });
    }
    // Half-closed: the server reads everything, sees the end and closes its side.
    if (peer.state() == QAbstractSocket::ConnectedState) {
        ::shutdown(static_cast<int>(peer.socketDescriptor()), SHUT_WR);
    }
    turnUntil([&] { return peer.state() == QAbstractSocket::UnconnectedState; });
    turnUntil([&] { return server->SessionCount() == 0; });
    server.reset();
    return 0;
}
