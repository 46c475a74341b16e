// The listening socket. Accepted connections come out as bare descriptors: a session reads and
// writes its descriptor itself and keeps no socket object with buffers of its own.
#pragma once

#include <QTcpServer>
#include <deque>

class Listener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

    // The next accepted connection, or -1 when none waits; emits newConnection for each.
    qintptr NextDescriptor();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    std::deque<qintptr> m_accepted;
};
