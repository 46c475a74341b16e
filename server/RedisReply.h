// Redis's replies (RESP2), read incrementally from the bytes of a connection however they are
// cut, and commands written as arrays of bulk strings; binary-safe both ways.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct RedisReply {
    enum class Type { Status, Error, Integer, Bulk, Nil, Array };
    Type type = Type::Nil;
    std::string text;  // the status, the error or the bulk's bytes
    long long integer = 0;
    std::vector<RedisReply> elements;

    bool IsError() const { return type == Type::Error; }
    bool IsNil() const { return type == Type::Nil; }
    bool IsArray() const { return type == Type::Array; }
    // A bulk's or a status's bytes; empty for anything else.
    std::string_view Text() const {
        return type == Type::Bulk || type == Type::Status ? std::string_view(text)
                                                          : std::string_view();
    }
};

// Appends one command to `out`.
void EncodeRedisCommand(const std::vector<std::string>& args, std::string* out);

class RedisReplyReader {
public:
    enum class Result { Reply, NeedMore, Malformed };

    void Feed(std::string_view bytes);
    // The next complete reply, if its last byte has come; once Malformed, always Malformed.
    Result Next(RedisReply* reply);
    // Bytes held beyond the replies handed out.
    size_t Buffered() const { return m_buffer.size() - m_pos; }

    // Redis's own limit for a bulk string.
    static constexpr long long kMaxBulk = 512LL * 1024 * 1024;
    // A status, error or number line longer than this is no reply.
    static constexpr size_t kMaxLine = 64 * 1024;
    static constexpr size_t kMaxDepth = 64;

private:
    enum class Step { Item, ArrayStart, NeedMore, Malformed };
    // Reads one scalar, or an array's header, at m_pos.
    Step ReadItem(RedisReply* item, long long* count);

    std::string m_buffer;
    size_t m_pos = 0;
    struct Open {
        RedisReply array;
        long long remaining = 0;
    };
    std::vector<Open> m_open;  // arrays still being filled, outermost first
    bool m_broken = false;
};
