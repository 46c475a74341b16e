// Entries applied in slices of the event loop's time.
#include "server/EntryQueue.h"

// Applies an arriving entry at once while this turn's slice lasts and nothing waits; otherwise the
// entry joins the deque, which ApplyFor drains over later turns, so a new entry does not overtake
// waiting ones.
void EntryQueue::Arrived(const EventLog::Entry& entry) {
    if (!m_waiting.empty() || (m_slice.isValid() && m_slice.elapsed() >= kSliceMs)) {
        m_waiting.push_back(entry);
        Post();
        return;
    }
    if (!m_slice.isValid()) {
        m_slice.start();
        QMetaObject::invokeMethod(
            this, [this] { m_slice.invalidate(); }, Qt::QueuedConnection);
    }
    m_apply(entry);
}

void EntryQueue::Post() {
    if (m_posted) return;
    m_posted = true;
    QMetaObject::invokeMethod(
        this, [this] { ApplyFor(kSliceMs); }, Qt::QueuedConnection);
}

void EntryQueue::ApplyFor(int sliceMs) {
    m_posted = false;
    QElapsedTimer slice;
    slice.start();
    while (!m_waiting.empty()) {
        // The time is looked at between entries, so one slow entry can overrun the slice.
        if (sliceMs >= 0 && slice.elapsed() >= sliceMs) return Post();
        const EventLog::Entry entry = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_apply(entry);
    }
}
