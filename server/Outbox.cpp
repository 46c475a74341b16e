// The connections with output waiting.
#include "server/Outbox.h"

#include "server/ClientSession.h"

void Outbox::Add(ClientSession* s) {
    m_waiting.emplace_back(s);
    if (m_posted) return;
    m_posted = true;
    // A queued call runs after the socket events already taken in this turn.
    QMetaObject::invokeMethod(this, &Outbox::WriteAll, Qt::QueuedConnection);
}

void Outbox::WriteAll() {
    m_posted = false;
    // Writing may queue more output (a record download refills); that waits for the next turn.
    const std::vector<QPointer<ClientSession>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto& s : waiting)
        if (s) {
            s->m_inOutbox = false;
            s->Flush();
        }
}
