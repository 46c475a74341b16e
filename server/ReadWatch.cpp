// The connections' sockets, watched for input through one epoll descriptor.
#include "server/ReadWatch.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {
// Events taken per wake; the rest wait for the next turn, so timers and others are not starved.
constexpr int kBatch = 1024;
}  // namespace

ReadWatch::ReadWatch(QObject* parent) : QObject(parent), m_epoll(epoll_create1(EPOLL_CLOEXEC)) {
    if (m_epoll < 0) qFatal("epoll_create1 failed: %s", strerror(errno));
    m_notifier = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ReadWatch::Dispatch);
}

ReadWatch::~ReadWatch() {
    m_notifier.reset();
    ::close(m_epoll);
}

void ReadWatch::Watch(int fd, std::function<void()> readable) {
    if (fd < 0) return;
    if (static_cast<size_t>(fd) >= m_entries.size()) m_entries.resize(static_cast<size_t>(fd) + 1);
    Entry& e = m_entries[static_cast<size_t>(fd)];
    e.readable = std::move(readable);
    if (++m_generation == 0) ++m_generation;
    e.generation = m_generation;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = (static_cast<uint64_t>(e.generation) << 32) | static_cast<uint32_t>(fd);
    // Watched again without a Forget: the new owner takes it over.
    if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0 && errno == EEXIST)
        epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev);
}

void ReadWatch::Forget(int fd) {
    if (fd < 0 || static_cast<size_t>(fd) >= m_entries.size()) return;
    Entry& e = m_entries[static_cast<size_t>(fd)];
    if (e.generation == 0) return;
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    e.generation = 0;
    e.readable = nullptr;
}

void ReadWatch::Dispatch() {
    epoll_event events[kBatch];
    const int n = epoll_wait(m_epoll, events, kBatch, 0);
    for (int i = 0; i < n; ++i) {
        const auto fd = static_cast<size_t>(events[i].data.u64 & 0xFFFFFFFFu);
        const auto generation = static_cast<unsigned>(events[i].data.u64 >> 32);
        // Gone (or gone and reused) since the batch was taken.
        if (fd >= m_entries.size() || m_entries[fd].generation != generation) continue;
        // A copy: the call may forget this very descriptor.
        const std::function<void()> readable = m_entries[fd].readable;
        readable();
    }
}
