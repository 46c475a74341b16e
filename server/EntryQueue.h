// The log's entries on their way to being applied, in order: one that arrives is applied at
// once while this turn's applying stays within its slice of the event loop, and waits behind
// the others past it, so that a burst (a lost node, a crowd arriving) leaves room for the
// heartbeat and the writes between slices.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <functional>

#include "server/EventLog.h"

class EntryQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kSliceMs = 20;

    explicit EntryQueue(std::function<void(const EventLog::Entry&)> apply)
        : m_apply(std::move(apply)) {}

    void Arrived(const EventLog::Entry& entry);
    // Everything waiting, now (a node starting applies the replay whole before it listens).
    void ApplyAll() { ApplyFor(-1); }

private:
    // For at most `sliceMs` (all, when negative), then the rest on a later turn.
    void ApplyFor(int sliceMs);
    void Post();

    std::function<void(const EventLog::Entry&)> m_apply;
    std::deque<EventLog::Entry> m_waiting;
    bool m_posted = false;
    QElapsedTimer m_slice;  // since this turn began applying
};
