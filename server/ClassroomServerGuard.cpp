// Limits on what one client may cost the others: budgets for chat and board requests, and the
// bounds of the course record with its failures.
#include "core/protocol/ServerMessages.h"
#include "platform/io/GbkCodec.h"
#include "server/ClassroomServer.h"
#include "server/ClientSession.h"

namespace {
// Meters what a session sends and keeps the course record, warning people when either goes wrong.
// StartBudget gives a session a chat and a board bucket sized by its level; WithinBudget takes a
// token from one of them for a metered request and, when it is empty, drops the request, warns
// once and may cut the connection. Record appends classroom events and reports trouble to the
// staff through ToStaff. Gbk encodes the notices, giving an empty text if that fails.
std::string Gbk(const QString& text) { return GbkCodec::Encode(text).value_or(std::string()); }
}  // namespace

void ClassroomServer::StartBudget(ClientSession* s) {
    const ServerOptions& o = m_options;
    const bool guest = s->m_level == 0;
    const qint64 now = o.clockMs();
    // Calling this again for the same session replaces both buckets but keeps its dropped count
    // and told flag.
    Budget& b = m_budgets[s];
    b.chat = guest ? TokenBucket(o.guestChatPerMinute, o.guestChatBurst, now)
                   : TokenBucket(o.chatPerMinute, o.chatBurst, now);
    b.board = guest ? TokenBucket(o.guestBoardPerMinute, o.guestBoardBurst, now)
                    : TokenBucket(o.boardPerMinute, o.boardBurst, now);
}

bool ClassroomServer::WithinBudget(ClientSession* s, MessageCode code) {
    using C = MessageCode;
    const bool chat = code == C::PublicChat || code == C::PrivateChat;
    // Relies on the order of the MessageCode values: a code added between these two counts as a
    // board request unless it is excluded here.
    const bool board = code >= C::WholeBoard && code <= C::SetMark && code != C::EnterRoom &&
                       code != C::LeaveRoom && code != C::PresentInRoom;
    if (!chat && !board) return true;
    const auto it = m_budgets.find(s);
    // A session without a budget is not limited.
    if (it == m_budgets.end()) return true;
    Budget& b = it->second;
    TokenBucket& bucket = chat ? b.chat : b.board;
    const qint64 now = m_options.clockMs();
    // Past drops are forgiven once both buckets are full again, which has to be tested before Take
    // removes a token. A request that merely gets through does not reset the count.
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
    // Chat and board drops add up. With a limit of 50 the 50th drop disconnects; 0 turns this off.
    // Abort puts off Gone to a later turn, so the session still exists when this returns.
    if (m_options.floodDisconnectAfter > 0 && b.dropped >= m_options.floodDisconnectAfter) {
        qInfo("%s from %s disconnected: %d requests over its budget",
              qPrintable(GbkCodec::Decode(s->m_name)), s->Address().c_str(), b.dropped);
        s->Abort();
    }
    return false;
}

bool ClassroomServer::ToStaff(const std::string& text) {
    bool heard = false;
    for (ClientSession* m : m_rooms[0].members) {
        if (m->m_level < 4) continue;
        m->Send(text);
        heard = true;
    }
    return heard;
}

void ClassroomServer::Record(const RoomBoard& before, const std::string& text) {
    using Result = CourseRecordLog::Result;
    std::optional<CourseRecordLog::Key> key;
    if (m_applying) {
        // The node that appended the entry writes its line, so the record has it once.
        if (m_applying->node != m_log->Node()) return;
        // The entry's place in the shared log identifies the line; outside an entry the key stays
        // empty.
        key = CourseRecordLog::Key{m_applying->major, m_applying->minor};
    }
    const CourseRecordLog::Outcome out = m_record->Append(before, text, key);
    const QString path = m_record->DayPath();
    switch (out.result) {
        case Result::Written:
            if (m_recordLinesLost > 0)
                qInfo("the course record %s is written again; %d lines were lost", qPrintable(path),
                      m_recordLinesLost);
            m_recordLinesLost = 0;
            m_recordFailure.clear();
            return;
        case Result::Off:
            return;
        case Result::CapReached:
            qWarning(
                "the course record %s has reached its cap of %lld bytes; recording stops for "
                "the day",
                qPrintable(path), static_cast<long long>(m_record->MaxDayBytes()));
            ToStaff(ServerMessages::Notice(
                Gbk(QStringLiteral("今天的课程记录已达到大小上限，记录已停止。"))));
            return;
        case Result::Failed:
            ++m_recordLinesLost;
            // One line per run of failures with the same reason; the count when it mends.
            if (out.reason != m_recordFailure)
                qWarning("cannot write the course record %s: %s", qPrintable(path),
                         qPrintable(out.reason));
            m_recordFailure = out.reason;
            // The flag is set only if a teacher or administrator was in the room, so the next
            // failed line tries again. StartLesson replaces m_lesson, and the flag with it.
            if (!m_lesson.toldRecordFailure)
                m_lesson.toldRecordFailure = ToStaff(ServerMessages::Notice(
                    Gbk(QStringLiteral("课程记录无法写入，本节课的记录不完整。"))));
            return;
    }
}
