// Pauses and phases of coming back after a lost session.
#include "core/protocol/Reconnect.h"

#include <algorithm>
#include <cmath>

std::int64_t NominalPauseMs(const BackoffSettings& settings, int attempt) {
    const std::int64_t longest = std::max(1, settings.longestPauseMs);
    std::int64_t pause = std::max(1, settings.firstPauseMs);
    // Stopping at the ceiling also keeps the value from overflowing at high attempt counts. With
    // the default settings the pauses are 1000, 2000, 4000, 8000, 16000, and from the sixth
    // attempt 30000, because 32000 is cut below.
    for (int i = 1; i < attempt && pause < longest; ++i) pause *= 2;
    return std::min(pause, longest);
}

std::int64_t PauseMs(const BackoffSettings& settings, int attempt, double draw) {
    const double nominal = double(NominalPauseMs(settings, attempt));
    const double share = std::clamp(settings.jitterPercent, 0, 100) / 100.0;
    // NaN or infinity would spoil the product, so such a draw counts as the middle one and gives
    // the nominal pause.
    const double d = std::isfinite(draw) ? std::clamp(draw, 0.0, 1.0) : 0.5;
    // With 20 percent jitter a nominal 1000 ms becomes 800 at draw 0 and 1200 at draw 1. Jitter
    // comes after the ceiling, so a 30000 ms pause can reach 36000.
    const double pause = nominal * (1.0 - share + 2.0 * share * d);
    return std::max<std::int64_t>(1, std::llround(pause));
}

int Reconnector::SecondsUntilTry(std::int64_t nowMs) const {
    if (m_phase != Phase::Waiting || nowMs >= m_dueMs) return 0;
    return int((m_dueMs - nowMs + 999) / 1000);
}

void Reconnector::LoggedIn() {
    m_phase = Phase::Connected;
    m_attempt = 0;
}

bool Reconnector::SessionEnded(SessionEnd end, std::int64_t nowMs, double draw) {
    const bool comingBack = m_phase == Phase::Connected || m_phase == Phase::Trying;
    if (end != SessionEnd::LinkBroken || !comingBack) {
        m_phase = Phase::Offline;
        m_attempt = 0;
        return false;
    }
    // A failed attempt arrives here with its count kept, so each further failure doubles the
    // pause; only a login or going Offline resets it.
    Schedule(nowMs, draw);
    return true;
}

bool Reconnector::Tick(std::int64_t nowMs) {
    if (m_phase != Phase::Waiting || nowMs < m_dueMs) return false;
    m_phase = Phase::Trying;
    return true;
}

bool Reconnector::TryNow() {
    if (m_phase == Phase::Connected || m_phase == Phase::Trying) return false;
    // From Waiting the attempt was already counted by Schedule; from Offline the count is 0 and
    // has to become 1.
    if (m_phase == Phase::Offline) m_attempt = 1;
    m_phase = Phase::Trying;
    return true;
}

void Reconnector::Schedule(std::int64_t nowMs, double draw) {
    ++m_attempt;
    m_phase = Phase::Waiting;
    m_dueMs = nowMs + PauseMs(m_settings, m_attempt, draw);
}

void KeepAliveWatch::Sent(std::int64_t nowMs) {
    // The oldest unanswered keep-alive is the one a silent server is judged by.
    if (!m_sentMs) m_sentMs = nowMs;
}

void KeepAliveWatch::Arrived(std::int64_t nowMs) {
    if (!m_sentMs) return;
    // A clock that was set back would give a negative trip, so it is raised to 0.
    m_lastRoundTripMs = std::max<std::int64_t>(0, nowMs - *m_sentMs);
    m_sentMs.reset();
}

bool KeepAliveWatch::Unanswered(std::int64_t nowMs, std::int64_t limitMs) const {
    return m_lastRoundTripMs && m_sentMs && nowMs - *m_sentMs >= limitMs;
}
