// The connections that have output waiting in this turn of the event loop. Their output is
// written at the end of the turn, one write per connection however many texts it holds.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class ClientSession;

class Outbox : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `s` has output to write; it is written once the events of this turn are handled.
    void Add(ClientSession* s);

private:
    void WriteAll();

    std::vector<QPointer<ClientSession>> m_waiting;
    bool m_posted = false;
};
