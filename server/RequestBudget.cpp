// Request budgets per connection.
#include "server/RequestBudget.h"

#include "server/ServerOptions.h"

// Only this constructor sets m_set; a default-constructed budget lets every request through.
RequestBudget::RequestBudget(const ServerOptions& o, bool guest, int64_t now)
    : m_set(true),
      m_chat(guest ? TokenBucket(o.guestChatPerMinute, o.guestChatBurst, now)
                   : TokenBucket(o.chatPerMinute, o.chatBurst, now)),
      m_board(guest ? TokenBucket(o.guestBoardPerMinute, o.guestBoardBurst, now)
                    : TokenBucket(o.boardPerMinute, o.boardBurst, now)),
      m_disconnectAfter(o.floodDisconnectAfter) {}

bool RequestBudget::IsChat(MessageCode code) const {
    return code == MessageCode::PublicChat || code == MessageCode::PrivateChat;
}

RequestBudget::Verdict RequestBudget::Take(MessageCode code, int64_t now) {
    using C = MessageCode;
    const bool chat = IsChat(code);
    // Relies on the order of the enum: a code placed between these two spends board tokens unless
    // it is excluded here.
    const bool board = code >= C::WholeBoard && code <= C::SetMark && code != C::EnterRoom &&
                       code != C::LeaveRoom && code != C::PresentInRoom;
    if (!m_set || (!chat && !board)) return {};
    TokenBucket& bucket = chat ? m_chat : m_board;
    // The excess ends only when both buckets are full again, and this is tested before Take below
    // spends a token.
    if (m_dropped > 0 && m_chat.Full(now) && m_board.Full(now)) {
        m_dropped = 0;
        m_told = false;
    }
    if (bucket.Take(now)) return {};
    Verdict v;
    v.within = false;
    ++m_dropped;
    v.tell = !m_told;
    m_told = true;
    // With a limit of 3 the third dropped request cuts off, even if allowed ones came between; 0
    // never does.
    v.cutOff = m_disconnectAfter > 0 && m_dropped >= m_disconnectAfter;
    return v;
}
