#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {
// A path is far shorter; anything longer is not a hand-off.
constexpr qint64 kMaxMessage = 64 * 1024;
const QByteArray kTaken = QByteArrayLiteral("ok\n");
}  // namespace

QString SingleInstance::DefaultSocketPath() {
    // The runtime folder is the user's own (mode 0700), so nobody else can hand us files.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder + QStringLiteral("/vorel-client");
}

bool SingleInstance::HandOff(const QString& socketPath, const QString& file, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(file.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (socket.bytesAvailable() < kTaken.size())
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.read(kTaken.size()) == kTaken;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    // No socket options: with them the server would replace a live client's socket. The
    // runtime folder already keeps other users out.
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

bool SingleInstance::Listen(const QString& socketPath,
                            std::function<void(const QString& file)> open) {
    m_open = std::move(open);
    // Someone answers there: that client stays the one.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(1000)) return false;
    if (m_server.listen(socketPath)) return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(socketPath);
    return m_server.listen(socketPath);
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage) socket->abort();
                return;
            }
            const QString file = QString::fromUtf8(socket->readLine(kMaxMessage)).trimmed();
            socket->write(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            // Only an absolute path is taken; the sender made it so.
            if (m_open && (file.isEmpty() || QDir::isAbsolutePath(file))) m_open(file);
        });
    }
}
