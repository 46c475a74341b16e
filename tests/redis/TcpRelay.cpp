/*
 * Passes bytes between clients on a local port and a target port. Accept gives each client an
 * outgoing socket and connects the signals of the two, after which the event loop does the work.
 * Cut drops the pairs and the listener, and Mend listens again on the port taken at construction.
 */
#include "TcpRelay.h"

TcpRelay::TcpRelay(quint16 target) : m_target(target) {
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Accept(); });
    if (m_server.listen(QHostAddress::LocalHost, 0)) m_port = m_server.serverPort();
}

TcpRelay::~TcpRelay() { Cut(); }

void TcpRelay::Accept() {
    while (QTcpSocket* client = m_server.nextPendingConnection()) {
        // A child of the client, so the client's deleteLater frees both.
        auto* server = new QTcpSocket(client);
        // Held until the server side is up.
        QObject::connect(server, &QTcpSocket::connected, client,
                         [client, server] { server->write(client->readAll()); });
        QObject::connect(client, &QTcpSocket::readyRead, server, [client, server] {
            // Before that the bytes stay in the client's buffer for the connected handler.
            if (server->state() == QAbstractSocket::ConnectedState)
                server->write(client->readAll());
        });
        QObject::connect(server, &QTcpSocket::readyRead, client, [this, client, server] {
            // Read even when swallowing, or the old answers would come out after Mend.
            const QByteArray bytes = server->readAll();
            if (!m_swallow) client->write(bytes);
        });
        QObject::connect(server, &QTcpSocket::disconnected, client,
                         &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        server->connectToHost(QHostAddress::LocalHost, m_target);
        m_pairs.push_back(Pair{client, server});
    }
}

void TcpRelay::Cut() {
    m_server.close();
    for (Pair& p : m_pairs) {
        // Null when the pair has already been deleted.
        if (p.server) p.server->abort();
        if (p.client) {
            p.client->abort();
            p.client->deleteLater();
        }
    }
    m_pairs.clear();
}

bool TcpRelay::Mend() {
    m_swallow = false;
    return m_server.isListening() || m_server.listen(QHostAddress::LocalHost, m_port);
}
