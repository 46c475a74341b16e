// A TCP relay on 127.0.0.1 between one program and a server, which a test can cut, mend, or
// make swallow the server's answers: a node's own broken link while the others keep theirs.
#pragma once

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

class TcpRelay {
public:
    explicit TcpRelay(quint16 target);
    ~TcpRelay();

    quint16 Port() const { return m_port; }
    // Bytes from the server are dropped from now on (the requests still go through).
    void SwallowAnswers() { m_swallow = true; }
    // Closes every connection and refuses new ones.
    void Cut();
    // Takes connections on the same port again, passing everything.
    bool Mend();

private:
    void Accept();

    quint16 m_target;
    quint16 m_port = 0;
    QTcpServer m_server;
    bool m_swallow = false;
    struct Pair {
        QPointer<QTcpSocket> client, server;
    };
    std::vector<Pair> m_pairs;
};
