// A token bucket: up to `burst` requests at once, refilled at `perMinute`; a rate of 0 means no
// limit. Time is whatever monotonic milliseconds the caller passes, so tests can step it.
#pragma once

#include <cstdint>

class TokenBucket {
public:
    TokenBucket() = default;
    TokenBucket(int perMinute, int burst, int64_t nowMs);

    // Spends one token; false when there is none, and nothing is spent.
    bool Take(int64_t nowMs);
    // Refilled to the brim: the client has kept within its rate for a while.
    bool Full(int64_t nowMs);

private:
    void Refill(int64_t nowMs);

    int m_perMinute = 0;
    int m_burst = 0;
    double m_tokens = 0;
    int64_t m_last = 0;
};
