// Limits on what one client may cost the others: budgets for chat and board requests.
#include "net/ServerMessages.h"
#include "platform/GbkCodec.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace {
std::string Gbk(const QString& text) { return GbkCodec::Encode(text).value_or(std::string()); }
}  // namespace

void ClassroomServer::StartBudget(ClientSession* s) {
    const ServerOptions& o = m_options;
    const bool guest = s->m_level == 0;
    const qint64 now = o.clockMs();
    Budget& b = m_budgets[s];
    b.chat = guest ? TokenBucket(o.guestChatPerMinute, o.guestChatBurst, now)
                   : TokenBucket(o.chatPerMinute, o.chatBurst, now);
    b.board = guest ? TokenBucket(o.guestBoardPerMinute, o.guestBoardBurst, now)
                    : TokenBucket(o.boardPerMinute, o.boardBurst, now);
}

bool ClassroomServer::WithinBudget(ClientSession* s, MessageCode code) {
    using C = MessageCode;
    const bool chat = code == C::PublicChat || code == C::PrivateChat;
    const bool board = code >= C::WholeBoard && code <= C::SetMark && code != C::EnterRoom &&
                       code != C::LeaveRoom && code != C::PresentInRoom;
    if (!chat && !board) return true;
    const auto it = m_budgets.find(s);
    if (it == m_budgets.end()) return true;
    Budget& b = it->second;
    TokenBucket& bucket = chat ? b.chat : b.board;
    const qint64 now = m_options.clockMs();
    if (b.dropped > 0 && b.chat.Full(now) && b.board.Full(now)) {
        b.dropped = 0;
        b.told = false;
    }
    if (bucket.Take(now)) return true;
    ++b.dropped;
    if (!b.told) {
        b.told = true;
        qInfo("%s from %s is over its %s budget; the surplus is dropped",
              qPrintable(GbkCodec::Decode(s->m_name)), s->Address().c_str(),
              chat ? "chat" : "board");
        s->Send(ServerMessages::Notice(
            Gbk(QStringLiteral("您发送得太快，超出的消息已被丢弃；继续这样会被断开连接。"))));
    }
    if (m_options.floodDisconnectAfter > 0 && b.dropped >= m_options.floodDisconnectAfter) {
        qInfo("%s from %s disconnected: %d requests over its budget",
              qPrintable(GbkCodec::Decode(s->m_name)), s->Address().c_str(), b.dropped);
        s->Abort();
    }
    return false;
}
