// The listening socket.
#include "server/Listener.h"

qintptr Listener::NextDescriptor() {
    if (m_accepted.empty()) return -1;
    const qintptr d = m_accepted.front();
    m_accepted.pop_front();
    return d;
}

// Keeps the bare descriptor instead of letting Qt build a socket, and queues it before the signal
// so a slot can fetch it at once.
void Listener::incomingConnection(qintptr descriptor) {
    m_accepted.push_back(descriptor);
    emit newConnection();
}
