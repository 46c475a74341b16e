// One running client per user: a second start hands its course-record file to the running
// client over a local socket in the user's runtime folder and ends, so that only one client
// writes the settings at exit.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket of this user's running client.
    static QString DefaultSocketPath();
    // Gives `file` (an absolute path, or empty to bring the client to the front) to the client
    // listening at `socketPath`; true once that client has taken it.
    static bool HandOff(const QString& socketPath, const QString& file, int timeoutMs = 5000);

    explicit SingleInstance(QObject* parent = nullptr);
    // Listens at `socketPath`; every file handed over goes to `open`. A socket left behind by a
    // client that died is taken over; a live one is not. False when it cannot listen.
    bool Listen(const QString& socketPath, std::function<void(const QString& file)> open);

private:
    void Accept();

    QLocalServer m_server;
    std::function<void(const QString&)> m_open;
};
