#include "server/RedisHeartbeat.h"

#include <chrono>

#include "server/RedisLink.h"

RedisHeartbeat::RedisHeartbeat(Settings settings, const std::atomic<qint64>* turned)
    : m_settings(std::move(settings)), m_turned(turned) {}

RedisHeartbeat::~RedisHeartbeat() = default;

qint64 RedisHeartbeat::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void RedisHeartbeat::Start() {
    m_link = std::make_unique<RedisLink>();
    m_link->SetStallMs(m_settings.stallMs);
    connect(m_link.get(), &RedisLink::Opened, this, [this] {
        m_retryMs = 0;
        Beat();
    });
    connect(m_link.get(), &RedisLink::Closed, this, [this] {
        m_retryMs = m_retryMs == 0 ? m_settings.retryFirstMs
                                   : std::min(2 * m_retryMs, m_settings.retryLastMs);
        m_retry.start(m_retryMs);
    });
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &RedisHeartbeat::Connect);
    connect(&m_timer, &QTimer::timeout, this, &RedisHeartbeat::Beat);
    m_timer.start(m_settings.periodMs);
    Connect();
}

void RedisHeartbeat::Connect() { m_link->Open(m_settings.address); }

void RedisHeartbeat::Beat() {
    if (!m_link->IsOpen() || NowMs() - m_turned->load() > m_settings.stuckMs) return;
    m_link->Send(
        {"SET", m_settings.key, m_settings.token, "PX", std::to_string(m_settings.ttlMs), "GET"},
        [this](const RedisReply& r) {
            // Gone after a silence as long as its lifetime: the others may have
            // counted this node lost. Gone after a shorter one: Redis lost its data,
            // and nobody saw it missing.
            const bool expired = r.IsNil() && m_beaten &&
                                 m_sinceBeat.elapsed() >= m_settings.ttlMs - m_settings.periodMs;
            m_beaten = true;
            m_sinceBeat.start();
            if (expired) emit Expired();
        });
    // After the key on the same connection: a listed node always has its heartbeat at first.
    m_link->Send({"SADD", m_settings.nodesKey, std::to_string(m_settings.node)});
}
