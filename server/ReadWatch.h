// The sockets of all connections, watched for input through one epoll descriptor. The event
// loop then waits on that one descriptor instead of one per connection, so a turn costs the
// same with 5,000 idle clients as with none; only the connections that have input are visited.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

class ReadWatch : public QObject {
    Q_OBJECT
public:
    explicit ReadWatch(QObject* parent = nullptr);
    ~ReadWatch() override;

    // `readable` runs whenever `fd` has input, or its end or an error, until Forget(fd).
    void Watch(int fd, std::function<void()> readable);
    // Before `fd` is closed; safe to call again, and from inside a `readable`.
    void Forget(int fd);

private:
    void Dispatch();

    int m_epoll = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // By descriptor; the generation tells a closed and reused descriptor from its old owner
    // within one batch of events.
    struct Entry {
        std::function<void()> readable;
        unsigned generation = 0;
    };
    std::vector<Entry> m_entries;
    unsigned m_generation = 0;
};
