// One running client per user: a second start hands its course-record file to the running
// client over a local socket in a folder that only the user can enter, and ends, so that only
// one client writes the settings at exit. A lock file beside the socket decides which of two
// starts at the same moment is the one.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The folder of the socket: the runtime folder when it is the user's own and closed to
    // others (0700), else such a folder in the user's cache; empty when there is none.
    static QString SocketFolder();
    // Whether `folder` belongs to this user and nobody else may enter it.
    static bool IsPrivateFolder(const QString& folder);
    // The socket of this user's running client; empty when there is no safe folder for it.
    static QString DefaultSocketPath();
    // Gives `file` (an absolute path, or empty to bring the client to the front) to the client
    // listening at `socketPath`, if it runs as this user; true once that client has taken it.
    static bool HandOff(const QString& socketPath, const QString& file, int timeoutMs = 5000);

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim { First, HandedOff, Alone };
    // Becomes the one client (it then listens, and keeps what is handed over until Serve), or
    // hands `file` to the one that is; a client still starting is waited for up to `waitMs`.
    // Alone: neither could be done; this client runs by itself.
    Claim ClaimOrHandOff(const QString& socketPath, const QString& file, int waitMs = 20000);
    // Every file handed over, from now on and since the claim, goes to `open`.
    void Serve(std::function<void(const QString& file)> open);
    // Listens at `socketPath` at once (a claim without the lock); false when another client
    // answers there or it cannot listen.
    bool Listen(const QString& socketPath, std::function<void(const QString& file)> open);

private:
    bool StartListening(const QString& socketPath);
    void Accept();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    std::function<void(const QString&)> m_open;
    QStringList m_waiting;  // handed over before Serve
};
