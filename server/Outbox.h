// The connections that have output waiting in this turn of the event loop. Their output is
// written at the end of the turn, one write per connection however many texts it holds. A turn
// that writes to a crowd shares the writes out among a few threads, so the last of a full
// classroom does not wait for thousands of writes before its own. It also holds the watch on
// the connections' input, so that a session needs nothing else from the server to do its I/O.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <vector>

#include "server/ReadWatch.h"

class ClientSession;

class Outbox : public QObject {
    Q_OBJECT
public:
    explicit Outbox(QObject* parent = nullptr);
    ~Outbox() override;

    // `s` has output to write; it is written once the events of this turn are handled.
    void Add(ClientSession* s);
    ReadWatch& Reads() { return m_reads; }

private:
    void WriteAll();

    std::vector<QPointer<ClientSession>> m_waiting;
    bool m_posted = false;
    QThreadPool m_writers;
    QSemaphore m_written;  // a release for each part another thread has written
    ReadWatch m_reads;
};
