// What one client may cost the others: token buckets for its chat and its board requests. A
// request over its budget is dropped; the client is told once per excess and cut off when it
// keeps on.
#pragma once

#include <cstdint>

#include "core/protocol/MessageCode.h"
#include "server/TokenBucket.h"

struct ServerOptions;

class RequestBudget {
public:
    struct Verdict {
        bool within = true;
        bool tell = false;    // the first request dropped of this excess: the client is told
        bool cutOff = false;  // too many dropped: the client is cut off
    };

    RequestBudget() = default;
    // A guest's budget is smaller.
    RequestBudget(const ServerOptions& o, bool guest, int64_t nowMs);

    // Whether a request of `code` is within the budget, spending from it; requests that are no
    // chat and no board request are always within.
    Verdict Take(MessageCode code, int64_t nowMs);
    bool IsChat(MessageCode code) const;
    int Dropped() const { return m_dropped; }

private:
    bool m_set = false;
    TokenBucket m_chat;
    TokenBucket m_board;
    int m_disconnectAfter = 0;
    bool m_told = false;  // of the current excess
    int m_dropped = 0;    // since the client last kept within its budget
};
