#include "app/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// A path is far shorter; anything longer is not a hand-off.
constexpr qint64 kMaxMessage = 64 * 1024;
const QByteArray kTaken = QByteArrayLiteral("ok\n");
const QString kSocketName = QStringLiteral("vorel-client");

// Whether the other end of a connected local socket runs as this user.
bool PeerIsThisUser(const QLocalSocket& socket) {
#ifdef Q_OS_LINUX
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                     &size) != 0)
        return false;
    return peer.uid == ::geteuid();
#else
    // A named pipe (Windows) is the user's own already.
    Q_UNUSED(socket);
    return true;
#endif
}
}  // namespace

bool SingleInstance::IsPrivateFolder(const QString& folder) {
    if (folder.isEmpty()) return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
#else
    return QFileInfo(folder).isDir();
#endif
}

QString SingleInstance::SocketFolder() {
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (IsPrivateFolder(runtime)) return runtime;
    // Without one (ssh, su): a folder of the user's own, never a shared one such as /tmp.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) return {};
    const QString folder = cache + QStringLiteral("/vorel-runtime");
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return IsPrivateFolder(folder) ? folder : QString();
#else
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
#endif
}

QString SingleInstance::DefaultSocketPath() {
    const QString folder = SocketFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + kSocketName;
}

bool SingleInstance::HandOff(const QString& socketPath, const QString& file, int timeoutMs) {
    if (socketPath.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Somebody else listening there gets no path of ours.
    if (!PeerIsThisUser(socket)) return false;
    socket.write(file.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (socket.bytesAvailable() < kTaken.size())
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.read(kTaken.size()) == kTaken;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {
    // No socket options: with them the server would replace a live client's socket. The
    // folder already keeps other users out.
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::ClaimOrHandOff(const QString& socketPath,
                                                     const QString& file, int waitMs) {
    if (socketPath.isEmpty()) return Claim::Alone;
#ifdef Q_OS_UNIX
    if (!IsPrivateFolder(QFileInfo(socketPath).absolutePath())) return Claim::Alone;
#endif
    m_lock = std::make_unique<QLockFile>(socketPath + QStringLiteral(".lock"));
    // Held for the client's life; only a dead client's lock is stale.
    m_lock->setStaleLockTime(0);
    QDeadlineTimer deadline(waitMs);
    while (true) {
        if (m_lock->tryLock(0)) {
            // A client that listens without the lock (an older one) stays the one.
            if (HandOff(socketPath, file, 1000)) {
                m_lock.reset();
                return Claim::HandedOff;
            }
            // The lock's holder alone listens, so a socket found now is a dead client's.
            QLocalServer::removeServer(socketPath);
            return StartListening(socketPath) ? Claim::First : Claim::Alone;
        }
        if (m_lock->error() != QLockFile::LockFailedError) break;
        // The holder may still be starting; it listens once it is up.
        if (HandOff(socketPath, file, 1000)) {
            m_lock.reset();
            return Claim::HandedOff;
        }
        if (deadline.hasExpired()) break;
        QThread::msleep(50);
    }
    m_lock.reset();
    return Claim::Alone;
}

void SingleInstance::Serve(std::function<void(const QString& file)> open) {
    m_open = std::move(open);
    for (const QString& file : std::exchange(m_waiting, {})) m_open(file);
}

bool SingleInstance::Listen(const QString& socketPath,
                            std::function<void(const QString& file)> open) {
    m_open = std::move(open);
    // Someone answers there: that client stays the one.
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    if (probe.waitForConnected(1000)) return false;
    return StartListening(socketPath);
}

bool SingleInstance::StartListening(const QString& socketPath) {
    if (m_server.listen(socketPath)) return true;
    if (m_server.serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(socketPath);
    return m_server.listen(socketPath);
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        auto read = [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > kMaxMessage) socket->abort();
                return;
            }
            const QString file = QString::fromUtf8(socket->readLine(kMaxMessage)).trimmed();
            socket->write(kTaken);
            socket->flush();
            socket->disconnectFromServer();
            // Only an absolute path is taken; the sender made it so.
            if (!file.isEmpty() && !QDir::isAbsolutePath(file)) return;
            // Taken at once, so the sender need not wait for this client's start-up.
            if (m_open)
                m_open(file);
            else
                m_waiting << file;
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
    }
}
