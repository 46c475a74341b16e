// The token bucket of the request budgets.
#include "server/TokenBucket.h"

#include <algorithm>

// Tokens are refilled lazily, with no timer: Take and Full first credit the time since m_last,
// capped at the burst, which is at least 1 here.
TokenBucket::TokenBucket(int perMinute, int burst, int64_t nowMs)
    : m_perMinute(perMinute), m_burst(std::max(burst, 1)), m_tokens(m_burst), m_last(nowMs) {}

void TokenBucket::Refill(int64_t nowMs) {
    if (nowMs <= m_last) return;
    // At 60 per minute, 500 ms add half a token; fractions are kept.
    m_tokens = std::min<double>(
        m_burst, m_tokens + static_cast<double>(nowMs - m_last) * m_perMinute / 60000.0);
    m_last = nowMs;
}

bool TokenBucket::Take(int64_t nowMs) {
    if (m_perMinute <= 0) return true;
    Refill(nowMs);
    if (m_tokens < 1) return false;
    m_tokens -= 1;
    return true;
}

bool TokenBucket::Full(int64_t nowMs) {
    if (m_perMinute <= 0) return true;
    Refill(nowMs);
    return m_tokens >= m_burst;
}
