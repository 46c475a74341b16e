// A real redis-server on 127.0.0.1 in a temporary folder, nothing saved unless a test asks it
// to (SAVE); it can be killed and started again on the same port.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/RedisAddress.h"
#include "server/RedisReply.h"

class RedisServer {
public:
    RedisServer();
    ~RedisServer();

    // On a free port; false with `error` set when it cannot run here.
    bool Start(QString* error);
    // Kills it at once (no shutdown, no save) and waits for its end.
    void Kill();
    // On the same port again; it loads what a SAVE left in its folder.
    bool Restart(QString* error);

    quint16 Port() const { return m_port; }
    RedisAddress Address() const;
    // One command on a connection of its own; nullopt when there is no reply within seconds.
    std::optional<RedisReply> Call(std::vector<std::string> args);
    // The same without turning the event loop, for a test that holds it.
    std::optional<RedisReply> CallHolding(const std::vector<std::string>& args);

private:
    bool Launch(QString* error);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};
