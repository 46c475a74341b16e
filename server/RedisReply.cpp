/*
 * Turns commands into RESP bytes and received bytes back into replies. Feed appends what arrived
 * to one buffer and Next takes replies out of it, so a caller feeds once and then calls Next until
 * it says NeedMore. Next has ReadItem take one scalar or array header at a time and keeps
 * unfinished arrays on a stack that survives between calls, so a reply may be cut at any byte.
 * After a malformed item the reader stays broken.
 */
#include "server/RedisReply.h"

#include <algorithm>
#include <charconv>

void EncodeRedisCommand(const std::vector<std::string>& args, std::string* out) {
    out->push_back('*');
    out->append(std::to_string(args.size()));
    out->append("\r\n");
    for (const std::string& a : args) {
        out->push_back('$');
        out->append(std::to_string(a.size()));
        out->append("\r\n");
        out->append(a);
        out->append("\r\n");
    }
}

namespace {
// A whole signed decimal number and nothing else.
bool ParseNumber(std::string_view s, long long* out) {
    if (s.empty() || s.front() == '+') return false;
    // from_chars reports overflow through ec, and stops early at a stray byte: "12x" gives 12 with
    // end at the x, so both must be checked.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size();
}
}  // namespace

void RedisReplyReader::Feed(std::string_view bytes) {
    // What was handed out is dropped once it is most of the buffer, so a long-lived
    // connection neither grows without end nor copies its tail on every reply.
    if (m_pos > 0 && (m_pos == m_buffer.size() || m_pos >= 64 * 1024)) {
        // Offsets into the buffer move here, so m_pos goes back to 0 in the same step.
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(bytes);
}

// On NeedMore m_pos is left alone, so the same item is read again from its first byte after the
// next Feed.
RedisReplyReader::Step RedisReplyReader::ReadItem(RedisReply* item, long long* count) {
    const size_t lineEnd = m_buffer.find("\r\n", m_pos);
    if (lineEnd == std::string::npos)
        return m_buffer.size() - m_pos > kMaxLine ? Step::Malformed : Step::NeedMore;
    if (lineEnd == m_pos || lineEnd - m_pos > kMaxLine) return Step::Malformed;
    const char kind = m_buffer[m_pos];
    // A view into m_buffer, valid because nothing here changes the buffer.
    const std::string_view line(m_buffer.data() + m_pos + 1, lineEnd - m_pos - 1);
    const size_t next = lineEnd + 2;
    switch (kind) {
        case '+':
        case '-':
            item->type = kind == '+' ? RedisReply::Type::Status : RedisReply::Type::Error;
            item->text.assign(line);
            m_pos = next;
            return Step::Item;
        case ':':
            if (!ParseNumber(line, &item->integer)) return Step::Malformed;
            item->type = RedisReply::Type::Integer;
            m_pos = next;
            return Step::Item;
        case '$': {
            long long size = 0;
            if (!ParseNumber(line, &size) || size < -1 || size > kMaxBulk) return Step::Malformed;
            if (size == -1) {
                item->type = RedisReply::Type::Nil;
                m_pos = next;
                return Step::Item;
            }
            const size_t n = static_cast<size_t>(size);
            // For "$3\r\nabc\r\n" at 0, next is 4 and n is 3: five more bytes must be there, and
            // m_pos ends at 9.
            if (m_buffer.size() - next < n + 2) return Step::NeedMore;
            if (m_buffer.compare(next + n, 2, "\r\n") != 0) return Step::Malformed;
            item->type = RedisReply::Type::Bulk;
            item->text.assign(m_buffer, next, n);
            m_pos = next + n + 2;
            return Step::Item;
        }
        case '*':
            if (!ParseNumber(line, count) || *count < -1) return Step::Malformed;
            m_pos = next;
            if (*count == -1) {
                item->type = RedisReply::Type::Nil;
                return Step::Item;
            }
            item->type = RedisReply::Type::Array;
            // An empty array is complete already; opened with 0 remaining, it would wait for an
            // element that never comes.
            return *count == 0 ? Step::Item : Step::ArrayStart;
        default:
            return Step::Malformed;
    }
}

RedisReplyReader::Result RedisReplyReader::Next(RedisReply* reply) {
    if (m_broken) return Result::Malformed;
    for (;;) {
        RedisReply item;
        long long count = 0;
        switch (ReadItem(&item, &count)) {
            case Step::NeedMore:
                return Result::NeedMore;
            case Step::Malformed:
                m_broken = true;
                m_open.clear();
                return Result::Malformed;
            case Step::ArrayStart:
                if (m_open.size() >= kMaxDepth) {
                    m_broken = true;
                    m_open.clear();
                    return Result::Malformed;
                }
                // The count is the peer's word; room grows with the elements that come.
                item.elements.reserve(static_cast<size_t>(std::min(count, 1024LL)));
                // The stack holds this header across calls, since its bytes are already consumed.
                m_open.push_back(Open{std::move(item), count});
                continue;
            case Step::Item:
                break;
        }
        // A finished item fills its array, which may finish the one around it in turn.
        while (!m_open.empty()) {
            Open& top = m_open.back();
            top.array.elements.push_back(std::move(item));
            if (--top.remaining > 0) break;
            // The array is moved out before pop_back destroys the entry that top refers to. In
            // "*1\r\n*1\r\n:5\r\n" the 5 closes the inner array, which then closes the outer one.
            item = std::move(top.array);
            m_open.pop_back();
        }
        if (m_open.empty()) {
            *reply = std::move(item);
            return Result::Reply;
        }
    }
}
